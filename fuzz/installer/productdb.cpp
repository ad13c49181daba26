// A product document of the installed-product database, opened and walked
// the way the uninstaller lists it.
#include "detect.h"
#include "regvault.h"

#include "fuzzsupport.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Same folder as the "home/" prefix of the name each input is written under, so the two must
    // change together.
    detect_set_home((vnfuzz::scratch() + "/home").c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The name is fixed, so each input truncates and replaces the one before it.
    const std::string path = vnfuzz::writeInput("home/.quor/installed/fuzz.xml", data, size);
    product_t* product = quor_openproduct(path.c_str());
    if (!product)
        return 0;
    quor_getinfo_product(product);
    for (product_component_t* comp = quor_getfirst_component(product); comp; comp = quor_getnext_component(comp)) {
        // Results are dropped: the calls are made for the reading they do on fuzzed data.
        quor_getname_component(comp);
        quor_getversion_component(comp);
        quor_getsize_component(comp);
        for (product_option_t* opt = quor_getfirst_option(comp); opt; opt = quor_getnext_option(opt)) {
            quor_getname_option(opt);
            quor_getsize_option(opt);
            for (product_file_t* file = quor_getfirst_file(opt); file; file = quor_getnext_file(file)) {
                quor_getpath_file(file);
                quor_getmd5_file(file);
                // Feeds the path taken from the document back in as a lookup key.
                quor_findpath(quor_getpath_file(file), product);
            }
        }
    }
    // Comes after the walk, whose pointers were all reached through the product.
    quor_closeproduct(product);
    return 0;
}
