#include "network.h"

#include "intl.h"
#include "log.h"
#include "shellquote.h"
#include "spawn.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum { RUNNING_X11 = 0, RUNNING_TEXT = 1 };

// The URL reaches the shell only as the variable QUOR_URL, so no character
// of it can change what the command does.
const struct {
    int running;
    const char* program;
    const char* command;
} browser_list[] = {
    {RUNNING_X11, "gnome-moz-remote", "gnome-moz-remote --newwin \"$QUOR_URL\" &"},
    {RUNNING_X11, "netscape", "netscape -remote \"openURL($QUOR_URL,new-window)\" || netscape \"$QUOR_URL\" &"},
    {RUNNING_X11, "galeon", "galeon \"$QUOR_URL\" &"},
    {RUNNING_X11, "konqueror", "konqueror \"$QUOR_URL\" &"},
    {RUNNING_X11, "mozilla", "mozilla -chrome \"$QUOR_URL\" || mozilla \"$QUOR_URL\" &"},
    {RUNNING_X11, "opera", "opera -newwindow \"$QUOR_URL\" &"},
    {RUNNING_X11, "NetPositive", "NetPositive \"$QUOR_URL\" &"},
    {RUNNING_X11, "links", "xterm -T \"Web Browser\" -e links \"$QUOR_URL\" &"},
    {RUNNING_X11, "lynx", "xterm -T \"Web Browser\" -e lynx \"$QUOR_URL\" &"},
    {RUNNING_TEXT, "links", "links \"$QUOR_URL\""},
    {RUNNING_TEXT, "lynx", "lynx \"$QUOR_URL\""},
};

int run_shell(const std::string& command, const char* url)
{
    spawn_options opts;
    opts.env.emplace_back("QUOR_URL", url);
    spawn_result r = spawn_and_wait({"/bin/sh", "-c", command}, opts);
    if (!r.started)
        return -1;
    return r.signaled ? 1 : r.status;
}

} // namespace

URLLookup* open_lookup(install_info* info, const char* url)
{
    auto* lookup = static_cast<URLLookup*>(std::malloc(sizeof(URLLookup)));
    if (!lookup) {
        log_warning("%s", _("Out of memory, no network check"));
        return nullptr;
    }
    int fds[2];
    if (pipe(fds) < 0) {
        log_warning("%s", _("Unable to create pipe, no network check"));
        std::free(lookup);
        return nullptr;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) {
        log_warning("%s", _("Fork failed, no network check"));
        close(fds[0]);
        close(fds[1]);
        std::free(lookup);
        return nullptr;
    }
    if (pid == 0) {
        close(fds[0]);
        signal(SIGINT, SIG_IGN);
        signal(SIGTERM, SIG_DFL);
        char answer = connect_url(url) >= 0 ? 'y' : 'n';
        ssize_t ignored = write(fds[1], &answer, 1);
        (void)ignored;
        _exit(0);
    }
    close(fds[1]);
    lookup->pid = pid;
    lookup->fd = fds[0];
    return lookup;
}

int poll_lookup(URLLookup* lookup)
{
    if (!lookup)
        return 0;
    struct pollfd p = {lookup->fd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP)))
        return 0;
    char answer = 0;
    return read(lookup->fd, &answer, 1) == 1 && answer == 'y';
}

void close_lookup(URLLookup* lookup)
{
    if (!lookup)
        return;
    close(lookup->fd);
    kill(lookup->pid, SIGTERM);
    while (waitpid(lookup->pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    std::free(lookup);
}

int connect_url(const char* url)
{
    std::string text = url;
    std::string scheme, host;
    int port = -1;
    size_t sep = text.find("://");
    if (sep != std::string::npos) {
        scheme = text.substr(0, sep);
        host = text.substr(sep + 3);
        if (strcasecmp(scheme.c_str(), "ftp") == 0)
            port = 21;
    } else {
        host = text;
    }
    if ((!host.empty() && host[0] == '/') || strcasecmp(scheme.c_str(), "file") == 0)
        return 0;
    size_t slash = host.find('/');
    if (slash != std::string::npos)
        host.resize(slash);
    size_t colon = host.find(':');
    if (colon != std::string::npos) {
        int value = 0;
        port = std::sscanf(host.c_str() + colon + 1, "%d", &value) == 1 ? value : -1;
        host.resize(colon);
    }
    if (port < 0)
        port = 80;
    struct sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    if (inet_aton(host.c_str(), &addr.sin_addr) == 0) {
        struct addrinfo hints {};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        struct addrinfo* res = nullptr;
        if (getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res)
            return -1;
        addr.sin_addr = reinterpret_cast<struct sockaddr_in*>(res->ai_addr)->sin_addr;
        freeaddrinfo(res);
    }
    int sock = socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0)
        return -1;
    int result = connect(sock, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr);
    close(sock);
    return result < 0 ? -1 : 0;
}

int quor_valid_program(const char* program)
{
    const char* path = std::getenv("PATH");
    if (!path)
        return 0;
    std::string list = path;
    size_t start = 0;
    for (;;) {
        size_t end = list.find(':', start);
        std::string element = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate;
        if (!element.empty() && element[0] == '~') {
            const char* home = std::getenv("HOME");
            candidate = home ? home : ".";
            element.erase(0, 1);
        }
        if (element.size() >= 2)
            candidate += element + "/";
        candidate += "./";
        candidate += program;
        struct stat st;
        if (candidate.size() <= 4094 && access(candidate.c_str(), X_OK) == 0 &&
            stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return 1;
        if (end == std::string::npos)
            return 0;
        start = end + 1;
    }
}

int quor_launchURL(const char* url)
{
    int running = std::getenv("DISPLAY") ? RUNNING_X11 : RUNNING_TEXT;
    std::string command;
    if (const char* browser = std::getenv("QUOR_BROWSER")) {
        // The first two placeholders receive the URL through the variable,
        // quoted for where each one stands in the command.
        command = shell_fill_template(browser, 2, "\"${QUOR_URL}\"", "${QUOR_URL}", "'\"${QUOR_URL}\"'");
    } else {
        for (const auto& entry : browser_list) {
            if (entry.running == running && quor_valid_program(entry.program)) {
                command = entry.command;
                break;
            }
        }
        if (command.empty())
            return -1;
    }
    if (command.size() > 16379)
        command.resize(16379);
    return run_shell(command, url);
}
