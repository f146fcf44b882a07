#pragma once
// Each song's own pace and type size on the stage, kept by its lyric file's
// absolute name (the system's bytes) for the songs shown last: a set sung
// again comes back as it was sung. At most Limit songs; the one used longest
// ago goes first.
#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class SongMemory {
public:
    static constexpr std::size_t Limit = 1000;

    struct Song {
        std::string file;
        int pace = 0;  // lines per minute
        int lines = 0; // the type size: lines on the stage
    };

    // What was kept for the song, which then counts as used last.
    std::optional<Song> recall(const std::string &file);
    // Keeps the song's values, as the one used last.
    void remember(const Song &song);

    // Every song kept, the one used last first: to write them out and read them back in that order.
    std::vector<Song> songs() const;
    void restore(const std::vector<Song> &songsUsedLastFirst);

private:
    std::list<Song> m_used; // the one used last first
    std::unordered_map<std::string, std::list<Song>::iterator> m_byFile;
};
