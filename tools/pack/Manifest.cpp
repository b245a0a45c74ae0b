/*
 * Sorts the files under assets/ into libraries and writes one JSON manifest for each library. The
 * walk in writeManifests turns every regular file into a path relative to the pack root, libraryOf
 * picks its list from that path, and assetKind labels it when the list is written. Paths use
 * forward slashes throughout, because both helpers match on them.
 */
#include "pack/Manifest.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "pack/PackFiles.h"

namespace pack {

std::string libraryOf(const std::string& relPath) {
  const std::string prefix = "assets/";
  // Searching from position 0 only tests the start of the path; anything outside assets/ gets an
  // empty library name.
  if (relPath.rfind(prefix, 0) != 0) return "";
  std::string rest = relPath.substr(prefix.size());
  auto slash = rest.find('/');
  if (slash != std::string::npos) {
    std::string first = rest.substr(0, slash);
    // Folders with no matching library, such as assets/images/, fall through to "default".
    for (const char* lib : kLibraries)
      if (first == lib && first != "default") return first;
  }
  return "default";
}

std::string assetKind(const std::string& relPath) {
  auto dot = relPath.rfind('.');
  std::string ext = dot == std::string::npos ? "" : relPath.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (ext == ".png") return "IMAGE";
  if (ext == ".ogg") {
    std::string lib = libraryOf(relPath);
    // Drops "assets/" (7 characters) and any library folder: for "assets/week3/music/a.ogg", 7 + 5
    // + 1 = 13 leaves "music/a.ogg".
    std::string inLib = lib == "default" ? relPath.substr(7) : relPath.substr(7 + lib.size() + 1);
    if (lib == "songs" || inLib.rfind("music/", 0) == 0) return "MUSIC";
    return "SOUND";
  }
  if (ext == ".xml" || ext == ".txt" || ext == ".json" || ext == ".lua") return "TEXT";
  if (ext == ".ttf" || ext == ".otf") return "FONT";
  return "BINARY";
}

void writeManifests(const std::filesystem::path& packRoot) {
  std::map<std::string, std::vector<std::string>> byLib;
  std::map<std::string, std::uintmax_t> sizes;
  // Indexing creates the empty list, so a library without files still gets its manifest.
  for (const char* lib : kLibraries) byLib[lib];
  const auto assets = packRoot / "assets";
  if (std::filesystem::exists(assets)) {
    for (auto& entry : std::filesystem::recursive_directory_iterator(assets)) {
      if (!entry.is_regular_file()) continue;
      std::string rel = std::filesystem::relative(entry.path(), packRoot).generic_string();
      byLib[libraryOf(rel)].push_back(rel);
      sizes[rel] = entry.file_size();
    }
  }
  for (auto& [lib, files] : byLib) {
    // Directory iteration has no fixed order; sorting keeps the output the same from run to run.
    std::sort(files.begin(), files.end());
    nlohmann::json list = nlohmann::json::array();
    for (const auto& f : files)
      list.push_back({{"id", f}, {"path", f}, {"type", assetKind(f)}, {"size", sizes[f]}});
    // The base folder is the pack root (the manifest's parent); ids are paths from there.
    nlohmann::json doc = {{"name", lib}, {"rootPath", "../"}, {"assets", list}};
    writeFile(packRoot / "manifest" / (lib + ".json"), doc.dump(1) + "\n");
  }
}

}  // namespace pack
