/*
 * Declares the way from an XML product description to the record the installer works from, and the
 * queries on that record. load_description parses a file into a libxml2 tree, create_install
 * yields the install_info, and the Get functions take that record as their first argument. The
 * strings come back as const char*, and the dialog front end reads a null licence or readme as
 * "there is none". The int queries on the product's properties serve it as yes/no answers.
 */
#pragma once
// The product description (setup.data/setup.xml) and the install record
// built from it.
#include <libxml/tree.h>

struct install_info;

#define SETUP_DEFAULT_CONFIG "setup.data/setup.xml"
#define SETUP_DEFAULT_UPDATE_URL "http://updates.example.invalid/"

// Parses a description file; null when it is missing or not well-formed.
xmlDocPtr load_description(const char* path);

install_info* create_install(const char* configfile, const char* install_path,
                             const char* binary_path, const char* product_prefix);

const char* GetProductName(install_info* info);
const char* GetProductDesc(install_info* info);
const char* GetProductVersion(install_info* info);
const char* GetProductComponent(install_info* info);
const char* GetProductUninstall(install_info* info);
const char* GetProductSplash(install_info* info);
const char* GetProductDefaultBinaryPath(install_info* info);
const char* GetDefaultPath(install_info* info);
const char* GetProductCDROMFile(install_info* info);
const char* GetWebsiteText(install_info* info);
const char* GetProductURL(install_info* info);
const char* GetAutoLaunchURL(install_info* info);
const char* GetProductUpdateURL(install_info* info);
const char* GetPreInstall(install_info* info);
const char* GetPostInstall(install_info* info);
const char* GetPreUnInstall(install_info* info);
const char* GetPostUnInstall(install_info* info);
const char* GetDesktopInstall(install_info* info);
const char* GetRuntimeArgs(install_info* info);
const char* GetInstallOption(install_info* info, const char* name);

int GetProductCDROMRequired(install_info* info);
int GetProductIsMeta(install_info* info);
int GetProductInstallOnce(install_info* info);
int GetProductRequireRoot(install_info* info);
// Nonzero makes the dialog front end offer the choice between express and expert setup after the
// readme; zero leads straight to the options.
int GetProductAllowsExpress(install_info* info);
int GetProductHasNoBinaries(install_info* info);
int GetProductHasPromptBinaries(install_info* info);
// Nonzero keeps options that are already installed in the dialog front end's list, where they are
// otherwise left out.
int GetProductReinstall(install_info* info);

int GetProductNumComponents(install_info* info);
int GetProductCDROMDescriptions(install_info* info);
const char* GetProductEULA(install_info* info);
// Looks up the licence of one option node rather than the product's. On null the dialog front end
// refuses the option.
const char* GetProductEULANode(install_info* info, xmlNodePtr node);
const char* GetProductREADME(install_info* info);
const char* GetProductMessage(install_info* info);
// Newly allocated "file://<cwd>/<localurl>", or null; the caller frees it.
char* GetLocalURL(install_info* info);
