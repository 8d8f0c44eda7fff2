// The window's way to the contact page: what the desktop could not do is
// said, whether no opener is installed or the opener fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/desktop_open.h"

namespace {

std::string said(std::FILE* f) {
    std::string s;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
    return s;
}

}  // namespace

TEST(DesktopOpen, WhatTheDesktopCouldNotOpenIsSaid) {
    const std::string url = "https://contact.example/page?a=1&b=2";
    const struct {
        const char* opener;
        bool started;
        const char* says;  // empty: nothing is said
    } cases[] = {
        {"true", true, ""},
        {"orba-test-no-such-opener", false, "cannot be started"},
        {"false", true, "ended with status 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opener);
        std::FILE* report = std::tmpfile();
        ASSERT_NE(report, nullptr);
        {
            plat::DesktopOpener opener(c.opener, report);
            EXPECT_EQ(opener.open(url), c.started);
            opener.wait();
        }
        const std::string text = said(report);
        std::fclose(report);
        if (*c.says == '\0') {
            EXPECT_EQ(text, "");
        } else {
            EXPECT_NE(text.find(c.says), std::string::npos) << text;
            EXPECT_NE(text.find(url), std::string::npos) << text;
            EXPECT_NE(text.find(c.opener), std::string::npos) << text;
        }
    }
}
