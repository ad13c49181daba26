/*
 * Splits paths at "/" and judges how deep they lead from the text alone, without looking at the
 * disk.
 */
#include "relpath.h"

std::vector<std::string> path_parts(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".")
            parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

bool path_stays_inside(const std::string& rel)
{
    if (rel.empty() || rel[0] == '/')
        return false;
    int depth = 0;
    for (const std::string& part : path_parts(rel)) {
        // "a/../../b" counts 1, 0, -1 and fails there, though "b" would bring it back to 0.
        if (part != "..")
            ++depth;
        else if (--depth < 0)
            return false;
    }
    // Ending at depth 0 passes too, as "." and "a/.." do.
    return true;
}
