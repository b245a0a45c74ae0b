#pragma once
// One song of a song list (free play, the replay list): its title, its week and its icon.
#include <optional>
#include <string>
#include <utility>

class SongMetadata {
public:
    SongMetadata(std::string song, int week, std::optional<std::string> songCharacter)
        : songName(std::move(song)), week(week), songCharacter(std::move(songCharacter)) {}
    std::string songName;
    int week = 0;
    std::optional<std::string> songCharacter;  // none: the icon's default
};
