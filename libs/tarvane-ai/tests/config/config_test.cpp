#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tarvane/ai/config/ai_config.hpp"
#include "tarvane/ai/config/provider_setup.hpp"
#include "tarvane/ai/config/transcription_setup.hpp"

namespace tarvane::ai::config {
namespace {

namespace fs = std::filesystem;

class ConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tarvane-config-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = dir_ / "config.toml";
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const std::string& text) {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out << text;
  }

  fs::path dir_;
  fs::path path_;
};

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

TEST(ConfigPath, HomeOrCurrentFolder) {
  {
    ScopedEnv home("HOME", "/srv/someone");
    EXPECT_EQ(config_path(), fs::path("/srv/someone/.tarvane/config.toml"));
  }
  {
    ScopedEnv home("HOME", nullptr);
    EXPECT_EQ(config_path(), fs::path("./.tarvane/config.toml"));
  }
}

TEST_F(ConfigFileTest, MissingFileIsNotConfigured) {
  const auto file = load(path_);
  ASSERT_TRUE(file.has_value()) << file.error();
  EXPECT_FALSE(file->ai.has_value());
  EXPECT_FALSE(is_configured(path_));
  EXPECT_EQ(provider_settings(path_).error(),
            (SetupRefusal{true, "No AI provider configured. Add an [ai] table to " +
                                    path_.string() + " (base_url + model), then send again."}));
}

struct Accepted {
  const char* name;
  const char* toml;
  std::optional<AiSection> ai;
};

TEST_F(ConfigFileTest, AcceptedDocuments) {
  const AiSection two{"http://localhost:11434/v1", "llama", std::nullopt, std::nullopt};
  const AiSection four{"https://api.example.com/v1", "gpt", "sk-1", "KEY_VAR"};
  const Accepted cases[] = {
      {"empty file", "", std::nullopt},
      {"only other tables", "[ui]\ntheme = \"dark\"\n[other]\nx = 1\n", std::nullopt},
      {"header table", "[ai]\nbase_url = \"http://localhost:11434/v1\"\nmodel = \"llama\"\n", two},
      {"keys in any order, extra key ignored",
       "[ai]\ntemperature = 0.2\nmodel = \"llama\"\nbase_url = \"http://localhost:11434/v1\"\n",
       two},
      {"inline table", "ai = { base_url = \"http://localhost:11434/v1\", model = \"llama\" }\n",
       two},
      {"dotted keys", "ai.base_url = \"http://localhost:11434/v1\"\nai.model = \"llama\"\n", two},
      {"all four keys",
       "[ai]\nbase_url = \"https://api.example.com/v1\"\nmodel = \"gpt\"\napi_key = \"sk-1\"\n"
       "api_key_env = \"KEY_VAR\"\n",
       four},
      {"array of two", "ai = [\"http://localhost:11434/v1\", \"llama\"]\n", two},
      {"array of four", "ai = [\"https://api.example.com/v1\", \"gpt\", \"sk-1\", \"KEY_VAR\"]\n",
       four},
      {"empty strings kept", "[ai]\nbase_url = \"\"\nmodel = \"\"\napi_key = \"\"\n",
       AiSection{"", "", "", std::nullopt}},
      // Characters beyond ASCII where TOML allows them: strings, comments, a leading BOM.
      {"beyond ASCII in strings and comments",
       "\xEF\xBB\xBF# r\xC3\xA9glages \xC2\xA1\n"
       "[ai]\n"
       "base_url = 'http://localhost:11434/v1' # \xE3\x80\x81\n"
       "model = \"llama\"\n"
       "note = \"\xC2\xA1"
       "caf\xC3\xA9\\\"\xC2\xA1\"\n"
       "a = \"\"\"\n\xC2\xA1\\u00A1 \\\\\xC2\xA1\"\"\xC2\xA1\"\"\"\"\"\n"
       "b = '''\xC2\xA1''''' # \xEF\xBB\xBE\n",
       two},
  };
  for (const auto& c : cases) {
    write(c.toml);
    const auto file = load(path_);
    ASSERT_TRUE(file.has_value()) << c.name << ": " << file.error();
    EXPECT_EQ(file->ai, c.ai) << c.name;
    EXPECT_EQ(is_configured(path_), c.ai.has_value()) << c.name;
  }
}

struct Refused {
  const char* name;
  const char* toml;
  const char* ends_with;  // the end of the message
};

// A value the file cannot hold is refused naming the key and its table, what
// it must be in plain words, and its line; a syntax error keeps the TOML
// reader's own description of the place.
TEST_F(ConfigFileTest, RefusedDocumentsNameTheFaultAndItsPlace) {
  const Refused cases[] = {
      {"missing model", "[ai]\nbase_url = \"http://x\"\n",
       ": line 1, column 1: [ai] needs `model`, as text in quotes"},
      {"both missing names base_url", "[ai]\napi_key = \"k\"\n", "[ai] needs `base_url`, as text in quotes"},
      {"number as base_url", "[ai]\nbase_url = 5\nmodel = \"m\"\n",
       ": line 2, column 12: `base_url` in [ai] must be text in quotes, not a whole number"},
      {"wrong type is found before a missing key", "[ai]\nmodel = true\n",
       "`model` in [ai] must be text in quotes, not true or false"},
      {"ai as a string", "ai = \"sk-secret-value\"\n",
       ": line 1, column 6: `ai` must be a table ([ai] with its keys on the lines below), not text"},
      {"array too short", "ai = [\"http://x\"]\n",
       "`ai` written as a list holds 2 to 4 texts in quotes (base_url, model, then api_key and "
       "api_key_env if wanted), not 1"},
      {"array too long", "ai = [\"a\", \"b\", \"c\", \"d\", \"e\"]\n", "api_key_env if wanted), not 5"},
      {"array with a number", "ai = [\"a\", 2]\n", "`model` in [ai] must be text in quotes, not a whole number"},
      {"a NUL in base_url", "[ai]\nbase_url = \"http://x\\u0000y\"\nmodel = \"m\"\n",
       ": line 2, column 12: `base_url` in [ai] holds the control character U+0000; write it without one"},
      {"a line break in the key", "[ai]\nbase_url = \"http://x\"\nmodel = \"m\"\napi_key = \"sk-secret-value\\n\"\n",
       ": line 4, column 11: `api_key` in [ai] holds the control character U+000A; write it without one"},
      {"bad syntax", "[ai]\nbase_url = \"http://x\nmodel = \"m\"\n", ""},
      {"unclosed header", "[ai\n",
       ": TOML parse error at line 1, column 4: Error while parsing table header: expected ']', saw '\\n'"},
  };
  for (const auto& c : cases) {
    write(c.toml);
    const auto file = load(path_);
    ASSERT_FALSE(file.has_value()) << c.name;
    const std::string prefix = "could not parse " + path_.string() + ": ";
    EXPECT_TRUE(file.error().starts_with(prefix)) << c.name << ": " << file.error();
    EXPECT_TRUE(file.error().ends_with(c.ends_with)) << c.name << ": " << file.error();
    // Said in the user's words, never the reader's.
    for (const char* code_word : {"struct", "invalid type", "missing field", "invalid length", "expected a string"})
      EXPECT_EQ(file.error().find(code_word), std::string::npos) << c.name << ": " << file.error();
    // The key that a misplaced value might be never shows up in the text.
    EXPECT_EQ(file.error().find("sk-secret-value"), std::string::npos) << c.name;
    EXPECT_EQ(provider_settings(path_).error(), (SetupRefusal{false, file.error()})) << c.name;
    EXPECT_FALSE(is_configured(path_)) << c.name;
  }
}

// Characters beyond ASCII outside strings and comments, found by fuzzing the
// reader (they led an earlier parser into undefined behaviour): each file is
// refused with a parse error that names its place. One more, where such a
// character follows a line-ending backslash inside a string, is read.
TEST_F(ConfigFileTest, CharactersBeyondAsciiOutsideStringsAreRefused) {
  const char* const cases[] = {
      "x = 1'\xC2\xA1'",
      "x = 1\"\xEF\xBB\xB7\"",
      "x=1\xC2\xA1",
      "\xC2\xA1=1\n",
      "[ai]\nmodel = \"m\" \xD2\x99\n",
      "[ai\xE2\xB2\x90]\n",
      "a = true\xE3\x80\x81\n",
      "a = 1.5 \xEF\xAE\xB6\n",
      "a = 'x'\xEF\xBB\xBE",
      "# \xC2\xA1\n\xC2\xA1",
      "a = \"\"\"\\\xC2\xA1\"\"\"",
      "a = \"\"\"x\"\"\"\"\"\xC2\xA1",
      "a = '''x''''' \xC2\xA1",
  };
  for (const char* toml : cases) {
    write(toml);
    const auto file = load(path_);
    ASSERT_FALSE(file.has_value()) << toml;
    EXPECT_TRUE(file.error().starts_with("could not parse " + path_.string() +
                                         ": TOML parse error at line "))
        << toml << ": " << file.error();
  }
  write("[ai]\nbase_url = \"\"\"x\\  \n  \xC2\xA1\"\"\"\nmodel = \"m\"\n");
  const auto file = load(path_);
  ASSERT_TRUE(file.has_value()) << file.error();
  EXPECT_EQ(file->ai->base_url, "x\xC2\xA1");
}

// Files that TOML readers crashed on, aborted on or read into undefined
// behaviour (found by fuzzing): an empty array given a dotted key or a table
// of its name, an integer of more bits than 64, a table header with no key
// and values cut short. Each is refused with the reader's description and its
// place; what the file holds is not quoted back.
TEST_F(ConfigFileTest, DocumentsReadersMishandledAreRefusedNamingTheirLine) {
  const std::string sixty_five_ones(65, '1');
  struct Case {
    std::string toml;
    std::string refusal;  // the text after "TOML parse error "
  };
  const Case cases[] = {
      {"[ai]\nbase_url = \"http://localhost:11434/v1\"\nmodel = \"llama3.1\"\nstop = []\nstop.0 = "
       "\"x\"\n",
       "at line 5, column 1: Error while parsing key-value pair: cannot redefine existing array as "
       "dotted key-value pair"},
      {"[ai]\nbase_url = \"http://localhost:11434/v1\"\nmodel = \"llama3.1\"\nstop = "
       "[]\n[ai.stop]\n",
       "at line 5, column 1: Error while parsing table header: cannot redefine existing array "
       "'\u2026' as table"},
      {"seed = 0b" + sixty_five_ones + "\n",
       "at line 1, column 75: Error while parsing binary integer: '\u2026' is not representable in "
       "64 bits"},
      {"[&",
       "at line 1, column 2: Error while parsing key: expected bare key starting character or "
       "string delimiter, saw '&'"},
      {"[[[1]]]",
       "at line 1, column 3: Error while parsing key: expected bare key starting character or "
       "string delimiter, saw '['"},
      {"a =[}", "at line 1, column 5: Error while parsing value: could not determine value type"},
      {"a = 1979-10-27 1#",
       "at line 1, column 5: Error while parsing value: could not determine value type"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toml);
    write(c.toml);
    const auto file = load(path_);
    ASSERT_FALSE(file.has_value());
    EXPECT_EQ(file.error(),
              "could not parse " + path_.string() + ": TOML parse error " + c.refusal);
    EXPECT_EQ(file.error().find(sixty_five_ones), std::string::npos);
  }
}

// Shapes that the reader would descend into until the stack ran out, or take
// minutes or seconds over, are refused before it reads, each naming the limit
// and where the document first goes past it; documents at the limits are read.
TEST_F(ConfigFileTest, DocumentsOfCostlyShapesAreRefusedBeforeReading) {
  const auto repeat = [](std::string_view part, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += part;
    return out;
  };
  const auto numbered = [](std::string_view before, std::string_view after, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += fmt::format("{}{}{}", before, i, after);
    return out;
  };
  const std::size_t limit = 64;
  const std::string deep = ": nested deeper than 64 levels";
  const std::string long_line = ": line longer than 4096 bytes";
  const std::string many = ": more than 16384 keys, values and tables";
  struct Case {
    std::string name;
    std::string toml;
    std::string refusal;  // the end of the text; empty: within the limits, read
  };
  const Case cases[] = {
      {"arrays", "x = " + repeat("[", 300000), "at line 1, column 69" + deep},
      {"inline tables", "x = " + repeat("{a=", 300000), "at line 1, column 197" + deep},
      {"dotted key", "x" + repeat(".a", 200000) + " = 1", "at line 1, column 130" + deep},
      {"table header", "[x" + repeat(".a", 200000) + "]", "at line 1, column 129" + deep},
      {"arrays at the limit", "x = " + repeat("[", limit) + repeat("]", limit), ""},
      {"dotted key at the limit", "x" + repeat(".a", limit) + " = 1", ""},
      {"brackets in strings and comments",
       "x = \"" + repeat("[", 500) + "\" # " + repeat("{", 500) + "\ny = '" + repeat(".", 500) +
           "'\n",
       ""},
      {"a one-line array of nearly 1 MiB", "x = [" + repeat("1,", 500000) + "]\n",
       "at line 1, column 4097" + long_line},
      {"a one-line inline table", "[ai]\nx = {" + numbered("k", "=1,", 6000) + "}\n",
       "at line 2, column 4097" + long_line},
      {"a long comment", "[ai]\n# " + repeat("x", 5000) + "\n",
       "at line 2, column 4097" + long_line},
      {"columns count characters", "x = \"" + repeat("\xC3\xA9", 2046) + "\"\n",
       "at line 1, column 2051" + long_line},
      {"a line at the limit", "x = \"" + repeat("x", 4090) + "\"\n", ""},
      {"many tiny tables", numbered("[t", "]\n", 20000), "at line 16385, column 1" + many},
      {"many values over many lines", "a = [\n" + repeat("1,\n", 20000) + "]\n",
       "at line 16384, column 2" + many},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.toml);
    const auto file = load(path_);
    if (c.refusal.empty()) {
      EXPECT_TRUE(file.has_value()) << file.error();
      continue;
    }
    ASSERT_FALSE(file.has_value());
    EXPECT_EQ(file.error(),
              "could not parse " + path_.string() + ": TOML parse error " + c.refusal);
  }
}

TEST_F(ConfigFileTest, UnreadableFilesSayCouldNotRead) {
  write("[ai]\nbase_url = \"http://x\"\nmodel = \"caf\xE9\"\n");
  EXPECT_EQ(load(path_).error(), "could not read " + path_.string() +
                                     ": line 3, column 13: the file is not UTF-8 text there; save it as UTF-8");

  fs::remove(path_);
  fs::create_directories(path_);  // a folder where the file should be
  EXPECT_EQ(load(path_).error(), "could not read " + path_.string() + ": Is a directory");
}

TEST_F(ConfigFileTest, OversizedFileIsRefusedUnread) {
  write("# " + std::string(2 << 20, 'x') + "\n");
  EXPECT_EQ(load(path_).error(),
            "could not read " + path_.string() + ": the file is larger than 1 MiB");
}

TEST_F(ConfigFileTest, EditsTakeEffectOnTheNextRead) {
  write("[ai]\nbase_url = \"http://a\"\nmodel = \"one\"\n");
  EXPECT_EQ(load(path_)->ai->model, "one");
  write("[ai]\nbase_url = \"http://a\"\nmodel = \"two\"\n");
  EXPECT_EQ(load(path_)->ai->model, "two");
}

struct KeyCase {
  const char* name;
  std::optional<std::string> api_key;
  std::optional<std::string> api_key_env;
  const char* env_value;  // value of TARVANE_TEST_AI_KEY; null: unset
  std::expected<std::optional<std::string>, std::string> expected;
};

TEST(ResolveApiKey, KeyOrVariable) {
  const std::string unset_text =
      "api_key_env points at 'TARVANE_TEST_AI_KEY' but that environment variable is unset";
  const KeyCase cases[] = {
      {"neither", std::nullopt, std::nullopt, "x", std::optional<std::string>()},
      {"plain key", "sk-1", std::nullopt, "x", std::optional<std::string>("sk-1")},
      {"empty key is still a key", "", std::nullopt, nullptr, std::optional<std::string>("")},
      {"variable wins over key", "sk-1", "TARVANE_TEST_AI_KEY", " from env ",
       std::optional<std::string>(" from env ")},
      {"unset variable, key ignored", "sk-1", "TARVANE_TEST_AI_KEY", nullptr,
       std::unexpected(unset_text)},
      {"empty variable", std::nullopt, "TARVANE_TEST_AI_KEY", "", std::unexpected(unset_text)},
      {"variable not UTF-8", std::nullopt, "TARVANE_TEST_AI_KEY", "\xFF\xFE",
       std::unexpected(unset_text)},
  };
  for (const auto& c : cases) {
    ScopedEnv env("TARVANE_TEST_AI_KEY", c.env_value);
    const AiSection section{"http://x", "m", c.api_key, c.api_key_env};
    EXPECT_EQ(section.resolve_api_key(), c.expected) << c.name;
  }
}

TEST_F(ConfigFileTest, ProviderSettingsCarryTheResolvedKey) {
  write(
      "[ai]\nbase_url = \"https://api.example.com/v1/\"\nmodel = \"gpt\"\n"
      "api_key = \"ignored\"\napi_key_env = \"TARVANE_TEST_AI_KEY\"\n");
  {
    ScopedEnv env("TARVANE_TEST_AI_KEY", "sk-env");
    EXPECT_EQ(provider_settings(path_).value(),
              (ProviderSettings{"https://api.example.com/v1/", "gpt", "sk-env"}));
  }
  ScopedEnv env("TARVANE_TEST_AI_KEY", nullptr);
  EXPECT_EQ(provider_settings(path_).error(),
            (SetupRefusal{false,
                          "api_key_env points at 'TARVANE_TEST_AI_KEY' but that "
                          "environment variable is unset"}));
}

TEST_F(ConfigFileTest, TheModelThatTakesPicturesIsTheVisionTableElseAiWithVisionOn) {
  const std::string ai = "[ai]\nbase_url = \"http://localhost:11434/v1\"\nmodel = \"llama3.1\"\n";
  const std::string refusal = no_vision_text(path_);
  ScopedEnv env("TARVANE_TEST_VISION_KEY", "sk-vision");
  const struct {
    const char* what;
    std::string text;
    std::expected<ProviderSettings, SetupRefusal> settings;
  } cases[] = {
      {"[ai] alone takes no pictures", ai, std::unexpected(SetupRefusal{false, refusal})},
      {"vision = false", ai + "vision = false\n", std::unexpected(SetupRefusal{false, refusal})},
      {"vision = true in [ai]", ai + "vision = true\n",
       ProviderSettings{"http://localhost:11434/v1", "llama3.1", std::nullopt}},
      {"a [vision] table wins, with its own key rules",
       ai + "vision = true\n[vision]\nbase_url = \"https://vision.example.com/v1\"\nmodel = "
            "\"gpt-4o-mini\"\n"
            "api_key_env = \"TARVANE_TEST_VISION_KEY\"\n",
       ProviderSettings{"https://vision.example.com/v1", "gpt-4o-mini", "sk-vision"}},
      {"no file", "", std::unexpected(SetupRefusal{true, refusal})},
      {"a [vision] table without [ai]",
       "[vision]\nbase_url = \"http://localhost:8080/v1\"\nmodel = \"llava\"\n",
       ProviderSettings{"http://localhost:8080/v1", "llava", std::nullopt}},
  };
  for (const auto& c : cases) {
    write(c.text);
    EXPECT_EQ(vision_settings(path_), c.settings) << c.what;
    // The assistant's own settings stay those of [ai].
    if (c.text.starts_with("[ai]")) {
      EXPECT_EQ(provider_settings(path_)->model, "llama3.1") << c.what;
    }
  }
  EXPECT_EQ(
      refusal,
      "The configured model takes no pictures: set vision = true in [ai], or add a [vision] table "
      "(base_url + model) to " +
          path_.string() + ", then try again.");
}

// An address no request could use is refused as the file is read, by its
// table, line and value (without its password or the key): a scheme other
// than http or https in any table, and in [vision] a key that would go over
// plain http to another computer, in the words the chat says that in. The
// pictures would be sent only once the footage's shots are found.
TEST_F(ConfigFileTest, AddressesNoRequestCouldUseAreRefusedOnReading) {
  const std::string key_in_clear =
      "the API key is only sent over https or to this computer (a loopback address); "
      "http://vision.example.com/v1 is neither, so nothing was sent";
  const struct {
    const char* table;
    const char* base_url;
    const char* key;      // the key's line, or none
    std::string refusal;  // none when the file is read
  } cases[] = {
      {"ai", "ftp://host/v1", "",
       "line 2, column 12: `base_url` in [ai] is ftp://host/v1; the address must start with "
       "http:// or https://"},
      {"vision", "FTP://ann:hunter2@host/v1", "api_key = \"sk-secret-value\"\n",
       "line 2, column 12: `base_url` in [vision] is FTP://host/v1; the address must start with "
       "http:// or https://"},
      {"transcription", "ws://host/v1?key=sk-secret-value", "api_key = \"sk-secret-value\"\n",
       "line 2, column 12: `base_url` in [transcription] is ws://host/v1?key=[redacted]; the "
       "address must start with http:// or https://"},
      {"vision", "http://vision.example.com/v1", "api_key = \"sk-secret-value\"\n",
       "line 2, column 12: in [vision], " + key_in_clear},
      {"vision", "http://ann:hunter2@vision.example.com/v1",
       "api_key_env = \"TARVANE_TEST_UNSET_KEY\"\n",
       "line 2, column 12: in [vision], " + key_in_clear},
      {"vision", "http://vision.example.com/v1", "", ""},
      {"vision", "HTTPS://vision.example.com/v1", "api_key = \"sk-secret-value\"\n", ""},
      {"vision", "http://127.0.0.1:8080/v1", "api_key = \"sk-secret-value\"\n", ""},
      {"vision", "http://[::1]:8080/v1", "api_key = \"sk-secret-value\"\n", ""},
      {"vision", "http://127.1:8080/v1", "api_key = \"sk-secret-value\"\n", ""},
      {"vision", "http://localhost:8080/v1", "api_key = \"sk-secret-value\"\n", ""},
  };
  for (const auto& c : cases) {
    const std::string text =
        fmt::format("[{}]\nbase_url = \"{}\"\nmodel = \"m\"\n{}", c.table, c.base_url, c.key);
    write(text);
    const auto file = load(path_);
    if (c.refusal.empty()) {
      EXPECT_TRUE(file.has_value()) << text << file.error();
      continue;
    }
    ASSERT_FALSE(file.has_value()) << text;
    EXPECT_EQ(file.error(), "could not parse " + path_.string() + ": " + c.refusal) << text;
  }
}

TEST_F(ConfigFileTest, VisionSettingsOfTheWrongShapeAreRefusedByNameAndLine) {
  const std::string ai = "[ai]\nbase_url = \"u\"\nmodel = \"m\"\n";
  const std::pair<std::string, std::string> cases[] = {
      {ai + "vision = \"yes\"\n",
       "line 4, column 10: `vision` in [ai] must be true or false, not text"},
      {ai + "vision = 1\n",
       "line 4, column 10: `vision` in [ai] must be true or false, not a whole number"},
      {ai + "[vision]\nmodel = \"m\"\n",
       "line 4, column 1: [vision] needs `base_url`, as text in quotes"},
      {ai + "[vision]\nbase_url = 5\nmodel = \"m\"\n",
       "line 5, column 12: `base_url` in [vision] must be text in quotes, not a whole number"},
      {"vision = 3\n" + ai,
       "line 1, column 10: `vision` must be a table ([vision] with its keys on the lines below), "
       "not a whole number"},
  };
  for (const auto& [text, why] : cases) {
    write(text);
    auto file = load(path_);
    ASSERT_FALSE(file.has_value()) << text;
    EXPECT_EQ(file.error(), "could not parse " + path_.string() + ": " + why) << text;
  }
}

}  // namespace
}  // namespace tarvane::ai::config

namespace tarvane::ai::config {
namespace {

TEST_F(ConfigFileTest, TheTranscriptionTableNamesTheSpeechServer) {
  EXPECT_EQ(transcription_settings(path_).error(), (TranscriptionRefusal{true, no_speech_server_text(path_)}));
  write("[ai]\nbase_url = \"http://a\"\nmodel = \"m\"\n");
  EXPECT_TRUE(transcription_settings(path_).error().not_set_up);
  write(
      "[ai]\nbase_url = \"http://a\"\nmodel = \"m\"\n"
      "[transcription]\nbase_url = \"http://127.0.0.1:8000/v1\"\nmodel = \"whisper-1\"\n"
      "api_key_env = \"TARVANE_TEST_SPEECH_KEY\"\nlanguage = \"de\"\n");
  {
    ScopedEnv env("TARVANE_TEST_SPEECH_KEY", "sk-speech");
    EXPECT_EQ(transcription_settings(path_).value(),
              (TranscriptionSettings{"http://127.0.0.1:8000/v1", "whisper-1", "sk-speech", "de"}));
    // The assistant's table is read as before beside it.
    EXPECT_EQ(provider_settings(path_).value(), (ProviderSettings{"http://a", "m", std::nullopt}));
  }
  ScopedEnv env("TARVANE_TEST_SPEECH_KEY", nullptr);
  EXPECT_EQ(transcription_settings(path_).error().text,
            "api_key_env points at 'TARVANE_TEST_SPEECH_KEY' but that environment variable is unset");
  write("[transcription]\nbase_url = \"http://x\"\nlanguage = 3\n");
  EXPECT_EQ(transcription_settings(path_).error().text,
            "could not parse " + path_.string() +
                ": line 3, column 12: `language` in [transcription] must be text in quotes, not a whole number");
  write("[transcription]\nbase_url = \"http://x\"\n");
  EXPECT_EQ(transcription_settings(path_).error().text,
            "could not parse " + path_.string() + ": line 1, column 1: [transcription] needs `model`, as text in quotes");
}

}  // namespace
}  // namespace tarvane::ai::config
