#pragma once
// Short media files the scenarios make with the ffmpeg tool and describe in
// a project they write themselves, without importing them in the window.

#include <filesystem>
#include <string>

#include "tarvane/models/project.hpp"

namespace tarvane::e2e {

// Makes `file` from the ffmpeg `inputs` (one second of 160x90 pictures at
// 25 fps, with sound when `sound`) and adds it to `p`'s media; the test fails
// when ffmpeg does.
models::MediaId add_one_second_file(models::Project& p, const std::filesystem::path& file, const std::string& inputs,
                                    bool sound);
// The same of `seconds` seconds, its pictures at `rate` where the inputs
// make them so.
models::MediaId add_short_file(models::Project& p, const std::filesystem::path& file,
                               const std::string& inputs, std::int64_t seconds, bool sound,
                               models::Rational rate = {25, 1});

}  // namespace tarvane::e2e
