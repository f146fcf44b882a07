/*
 * Pairs a list in order of use with a hash map from file name to list node. The two must change
 * together, since recall and remember reach a node only through the map. Splicing moves a node
 * without invalidating the stored iterators.
 */
#include "core/songmemory.h"

std::optional<SongMemory::Song> SongMemory::recall(const std::string &file)
{
    const auto found = m_byFile.find(file);
    if (found == m_byFile.end())
        return std::nullopt;
    m_used.splice(m_used.begin(), m_used, found->second);
    return *found->second;
}

void SongMemory::remember(const Song &song)
{
    if (const auto found = m_byFile.find(song.file); found != m_byFile.end()) {
        *found->second = song;
        m_used.splice(m_used.begin(), m_used, found->second);
        return;
    }
    m_used.push_front(song);
    m_byFile[song.file] = m_used.begin();
    if (m_used.size() > Limit) {
        // Erased first: its key lives in the node that pop_back destroys.
        m_byFile.erase(m_used.back().file);
        m_used.pop_back();
    }
}

std::vector<SongMemory::Song> SongMemory::songs() const
{
    return {m_used.begin(), m_used.end()};
}

void SongMemory::restore(const std::vector<Song> &songsUsedLastFirst)
{
    m_used.clear();
    m_byFile.clear();
    // Oldest first, since each remember puts its song in front.
    for (auto song = songsUsedLastFirst.rbegin(); song != songsUsedLastFirst.rend(); ++song)
        remember(*song);
}
