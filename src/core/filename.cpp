/*
 * Works on names as text alone, without asking the file system, so links are not seen and a name
 * need not exist. absoluteClean splits a name into parts and joins what is left of them, folderOf
 * cuts at the last slash, and fromFolder only puts a folder in front.
 */
#include "core/filename.h"

#include <vector>

namespace FileName {

std::string absoluteClean(std::string_view name, std::string_view folder)
{
    std::string whole = name.substr(0, 1) == "/" ? std::string(name) : std::string(folder) + "/" + std::string(name);
    // The parts are views into whole, which must stay unchanged until they are joined.
    std::vector<std::string_view> parts;
    const std::string_view path = whole;
    for (std::size_t begin = 0; begin <= path.size();) {
        std::size_t end = path.find('/', begin);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(begin, end - begin);
        if (part == "..") {
            // At the root there is nothing to take away, so "/../a" becomes "/a".
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        begin = end + 1;
    }
    std::string clean;
    for (std::string_view part : parts)
        clean.append("/").append(part);
    return clean.empty() ? "/" : clean;
}

std::string folderOf(std::string_view name)
{
    const std::size_t slash = name.find_last_of('/');
    return slash == 0 || slash == std::string_view::npos ? "/" : std::string(name.substr(0, slash));
}

std::string fromFolder(std::string_view name, std::string_view folder)
{
    if (name.empty() || name.front() == '/')
        return std::string(name);
    std::string whole(folder);
    if (whole.empty() || whole.back() != '/')
        whole += '/';
    return whole.append(name);
}

} // namespace FileName
