#pragma once
// Relative paths as the database stores them and as archives name their
// members: split into parts, and checked against leaving their start.
#include <string>
#include <vector>

// The parts of a path between its "/", without empty and "." parts.
std::vector<std::string> path_parts(const std::string& path);
// Whether a relative path stays below the folder it is taken in: not empty,
// no leading "/" and no ".." that climbs above the start.
bool path_stays_inside(const std::string& rel);
