#pragma once
// What the fuzz targets share: a scratch folder for readers that take file
// names, removed when the process ends.
#include <cstddef>
#include <cstdint>
#include <string>

namespace vnfuzz {

// A folder of this process's own.
const std::string& scratch();
// Writes the input below the scratch folder (making parent folders) and
// returns its full path.
std::string writeInput(const std::string& name, const uint8_t* data, size_t size);
std::string writeInput(const std::string& name, const std::string& text);
// Removes everything below the scratch folder.
void clearScratch();

} // namespace vnfuzz

namespace vnfuzz {

// Where a target that writes its own seeds puts them (VNFUZZ_SEEDS=<folder>,
// then the target runs once and ends), or an empty string.
std::string seedFolder();
// Writes one seed into that folder.
void writeSeed(const std::string& name, const std::string& bytes);

} // namespace vnfuzz
