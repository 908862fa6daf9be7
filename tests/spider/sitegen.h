// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <functional>
#include <httplib.h>
#include <string>
#include <vector>

// A generated site: the root (depth 1) links to `fanout` pages, each of those to `fanout` more,
// and so on for `levels` levels. Every page shows its own pictures and one picture common to all
// pages, links back to the root and mails its webmaster.
struct SiteGen
{
    int fanout = 3;
    int levels = 4;

    // Path of the page reached by the index path (empty: the root).
    static std::string pagePath(const std::vector<int>& at)
    {
        if (at.empty())
            return "/";
        std::string p = "/d" + std::to_string(at.size() + 1) + "/p";
        for (int i : at)
            p += "_" + std::to_string(i);
        return p + ".htm";
    }
    static std::string pictureStem(const std::vector<int>& at)
    {
        std::string p = "/img/pic";
        for (int i : at)
            p += "_" + std::to_string(i);
        return p;
    }

    std::string page(const std::vector<int>& at) const
    {
        const std::string stem = pictureStem(at);
        std::string body = "<html><head><title>page</title></head><body>\n";
        body += "<img src=\"" + stem + ".gif\"><img SRC='" + stem + ".jpg' alt=x>\n";
        body += "<a href=\"" + stem + ".png\">png</a> <A HREF=" + stem + ".bmp>bmp</A>\n";
        body += "<img src=/img/common.gif> <a href=\"/\">home</a>\n";
        body += "<a href=\"mailto:webmaster@example.com?subject=hi\">mail</a>\n";
        if (int(at.size()) + 1 < levels) {
            for (int i = 0; i < fanout; ++i) {
                std::vector<int> child = at;
                child.push_back(i);
                body += "<a href=\"" + pagePath(child) + "\">child</a>\n";
            }
        }
        return body + "</body></html>\n";
    }

    // Answers a page path with its page, or nothing when the path is not one of the site's.
    bool answer(const std::string& path, std::string* body) const
    {
        if (path == "/") {
            *body = page({});
            return true;
        }
        if (path.size() < 8 || path[1] != 'd' || path.substr(path.size() - 4) != ".htm")
            return false;
        std::vector<int> at;
        size_t pos = path.find("/p") + 2;
        while (pos < path.size() && path[pos] == '_') {
            size_t end = pos + 1;
            int n = 0;
            while (end < path.size() && isdigit(static_cast<unsigned char>(path[end])))
                n = n * 10 + (path[end++] - '0');
            at.push_back(n);
            pos = end;
        }
        if (int(at.size()) + 1 != path[2] - '0' || int(at.size()) >= levels)
            return false;
        *body = page(at);
        return true;
    }

    // Number of pages at depth d (the root being depth 1).
    int pagesAt(int d) const
    {
        int n = 1;
        for (int i = 1; i < d; ++i)
            n *= fanout;
        return n;
    }
};
