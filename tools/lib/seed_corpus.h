// Seed corpora of the libFuzzer targets: sample inputs written one to a file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Writes each sample as <folder>/<stem>_<index>, making the folder. False, after naming the file
// on stderr, when one cannot be written.
bool WriteSeedFiles(const std::filesystem::path& folder, const std::string& stem,
                    const std::vector<std::vector<uint8_t>>& samples);
