#include <cstdio>

#include "shell/app.hpp"

int main(int argc, char** argv) {
  const auto result = tarvane::shell::run_app(argc, argv);
  if (!result) {
    std::fprintf(stderr, "Error: %s\n", result.error().c_str());
    return 1;
  }
  return 0;
}
