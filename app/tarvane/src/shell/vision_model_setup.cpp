// vision_model_setup_text: what the menus say in the place of "Describe
// footage" without a model that takes pictures.

#include "shell/vision_model_setup.hpp"

#include "tarvane/support/utf8.hpp"

namespace tarvane::shell {

std::string vision_model_setup_text(const std::filesystem::path& config,
                                    const ConfigLookup& found) {
  if (!found.problem.empty())
    return "The settings of the model that takes pictures could not be read: " + found.problem +
           ". Mend the file, then choose Describe footage again.";
  return "No model that takes pictures is set up yet. Add vision = true to the [ai] table of " +
         support::path_text(config) +
         " when its model takes pictures, or a [vision] table with the base_url and model of one "
         "(the README "
         "shows it for Ollama, LM Studio, llama.cpp's server and vLLM), then choose Describe "
         "footage.";
}

}  // namespace tarvane::shell
