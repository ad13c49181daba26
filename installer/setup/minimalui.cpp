// A minimal line front end: it takes the description's defaults, shows
// messages and asks yes/no questions on the terminal.
#include "setup.h"

#include "copy.h"
#include "description.h"
#include "install.h"
#include "intl.h"
#include "options.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// One answer line; false at the end of input or when interrupted.
bool read_answer(std::string* line)
{
    char buf[1024];
    errno = 0;
    if (!std::fgets(buf, sizeof buf, stdin)) {
        std::clearerr(stdin);
        check_abort_signal();
        return false;
    }
    *line = buf;
    return true;
}

yesno_answer minimal_prompt(const char* text, yesno_answer suggest)
{
    std::printf("%s\n", text);
    if (suggest == RESPONSE_OK) {
        std::fflush(stdout);
        return RESPONSE_OK;
    }
    std::printf(suggest == RESPONSE_YES ? "[Y/n]: " : "[y/N]: ");
    std::fflush(stdout);
    std::string line;
    if (!read_answer(&line))
        return RESPONSE_NO;  // the end of input counts as No
    if (line[0] == 'y' || line[0] == 'Y')
        return RESPONSE_YES;
    if (line[0] == 'n' || line[0] == 'N')
        return RESPONSE_NO;
    return suggest;
}

install_state minimal_init(install_info* info, int argc, char** argv, int noninteractive)
{
    std::printf(_("----====== %s installation program ======----\n"), info->desc);
    std::fflush(stdout);
    return SETUP_LICENSE;
}

install_state minimal_license(install_info* info)
{
    const char* eula = GetProductEULA(info);
    if (!eula)
        return SETUP_README;
    std::printf(_("The license is in %s.\n"), eula);
    if (minimal_prompt(_("Do you agree with the license?"), RESPONSE_YES) != RESPONSE_YES)
        return SETUP_EXIT;
    return SETUP_README;
}

install_state minimal_readme(install_info* info) { return SETUP_OPTIONS; }

install_state minimal_setup(install_info* info)
{
    info->install_size = size_tree(info, xmlDocGetRootElement(info->config)->children);
    if (const char* why = IsReadyToInstall(info)) {
        minimal_prompt(why, RESPONSE_OK);
        return SETUP_ABORT;
    }
    std::printf(_("Installing into %s\n"), info->install_path);
    return minimal_prompt(_("Continue?"), RESPONSE_YES) == RESPONSE_YES ? SETUP_INSTALL : SETUP_EXIT;
}

int minimal_update(install_info* info, const char* path, size_t progress, size_t size, const char* current)
{
    check_abort_signal();
    return 1;
}

install_state minimal_website(install_info* info) { return SETUP_COMPLETE; }

install_state minimal_complete(install_info* info)
{
    std::printf("%s", _("Installation complete.\n"));
    std::fflush(stdout);
    return SETUP_EXIT;
}

} // namespace

int gtkui_okay(Install_UI* table, int* argc, char*** argv) { return 0; }

int console_okay(Install_UI* table, int* argc, char*** argv)
{
    if (!isatty(0)) {
        std::fprintf(stderr, "%s", _("Standard input is not a terminal!\n"));
        return 0;
    }
    *table = Install_UI{};
    table->init = minimal_init;
    table->pick_class = minimal_license;
    table->license = minimal_license;
    table->readme = minimal_readme;
    table->setup = minimal_setup;
    table->update = minimal_update;
    table->prompt = minimal_prompt;
    table->website = minimal_website;
    table->complete = minimal_complete;
    table->is_gui = 0;
    return 1;
}

ui_probe GUI_okay[] = {gtkui_okay, console_okay, nullptr};
