#pragma once
// Writes our own small .3ds sample models with lib3ds: materials, texture
// coordinates, a node hierarchy and key-frame tracks. The broken set holds
// damaged files for the tests of the model inspector.

#include <string>

namespace vnmodelgen {

// Writes the sample models below dir (made if missing). False on failure.
bool writeSampleModels(const std::string& dir);

// Writes malformed, truncated and out-of-range files below dir.
bool writeBrokenModels(const std::string& dir);

// A file with about faceCount faces in one mesh, for the benchmark.
bool writeLargeModel(const std::string& path, int faceCount);

} // namespace vnmodelgen
