// A product description (setup.xml) read into an install record, as setup
// does at start-up.
#include "description.h"
#include "detect.h"
#include "install.h"
#include "setupfatal.h"

#include "fuzzsupport.h"

#include <unistd.h>

#include <string>

namespace {

bool runsCommands(xmlNodePtr node)
{
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE
            && (xmlHasProp(node, BAD_CAST "command") || xmlHasProp(node, BAD_CAST "show") || runsCommands(node->children)))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    detect_set_home((vnfuzz::scratch() + "/home").c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = vnfuzz::writeInput("medium/setup.data/setup.xml", data, size);
    // A product "url" starts a network probe in a child process, and the
    // "command" and "show" of options run shell commands of the product's
    // own: neither with what the fuzzer makes up.
    if (xmlDocPtr doc = load_description(path.c_str())) {
        const xmlNodePtr root = xmlDocGetRootElement(doc);
        const bool runs = root && (xmlHasProp(root, BAD_CAST "url") || runsCommands(root));
        xmlFreeDoc(doc);
        if (runs)
            return 0;
    }
    if (chdir((vnfuzz::scratch() + "/medium").c_str()) != 0)
        return 0;
    disable_install_path = 0;
    disable_binary_path = 0;
    vnfuzz::runSetup([] {
        install_info* info = create_install("setup.data/setup.xml", "", "", nullptr);
        if (info) {
            xmlFreeDoc(info->config);
            delete_install(info);
        }
    });
    return 0;
}
