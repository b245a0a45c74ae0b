// Generator of every picture and atlas of the default asset pack.
// All art is drawn procedurally with Cairo; output is deterministic.
#pragma once

#include <filesystem>

// Writes every image (PNG) and atlas (Sparrow XML / packer TXT) of the default pack
// under packRoot/assets/... . Independent files are drawn in parallel.
void generateArt(const std::filesystem::path& packRoot);

// Renders every character's animations from an already generated pack into one PNG
// for visual review. Returns 0 on success, non-zero on failure (message on stderr).
int renderContactSheet(const std::filesystem::path& packRoot, const std::filesystem::path& outPng);
