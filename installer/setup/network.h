#pragma once
// The background reachability probe of the product's web host and the URL
// launcher.

struct install_info;

struct URLLookup {
    int pid;
    int fd;
};

URLLookup* open_lookup(install_info* info, const char* url);
int poll_lookup(URLLookup* lookup);
void close_lookup(URLLookup* lookup);
int connect_url(const char* url);
int quor_valid_program(const char* program);
int quor_launchURL(const char* url);
