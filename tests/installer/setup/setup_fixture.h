/*
 * Gives each test its own small install record and reads back what was registered in it. SetUp
 * points the global current_option at the fixture's option, and files() and dirs() walk that
 * option's lists.
 */
#pragma once
// An install record on a temporary install folder, with one component and
// one option that the file layer registers into.
#include "install.h"
#include "log.h"

#include "harness/tempdir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

class InstallFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        info = new_install_record();
        // Only a path: a test that needs the folder makes it itself.
        install = tmp.file("install");
        std::snprintf(info->install_path, sizeof info->install_path, "%s", install.c_str());
        comp = add_component_entry(info, "Default", "1.0", 1);
        opt = add_option_entry(comp, "Base", nullptr);
        current_option = opt;
    }
    void TearDown() override
    {
        // Cleared first, so that the global does not keep pointing into a deleted record.
        current_option = nullptr;
        delete_install(info);
    }

    std::vector<std::string> files() const
    {
        std::vector<std::string> out;
        for (file_elem* f = opt->file_list; f; f = f->next)
            out.emplace_back(f->path);
        return out;
    }
    std::vector<std::string> dirs() const
    {
        std::vector<std::string> out;
        for (dir_elem* d = opt->dir_list; d; d = d->next)
            out.emplace_back(d->path);
        return out;
    }

    // As a member it outlives TearDown, so the folder is still there while the record is deleted.
    vntest::TempDir tmp;
    std::string install;
    install_info* info = nullptr;
    component_elem* comp = nullptr;
    option_elem* opt = nullptr;
};
