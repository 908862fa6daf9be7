// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "app/mainwindow.h"
#include "browser/fakewebview.h"
#include "common/tempdir.h"
#include "platform/appdir.h"
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <memory>

// A main window on temporary program and user folders of its own. The window is made on
// first use, so that a test can lay files in the program folder first; its browser views are
// fakes unless viewFactory() gives others. Derived fixtures call SetUp/TearDown of this one.
class MainWindowFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        AppDir::setExeDir(m_dir.dirWithSlash());
        AppDir::setUserDataDir(m_userData.dirWithSlash());
        Registry::setStorePath(m_userData.filePath("registry.ini"));
    }
    void TearDown() override
    {
        closeWindow();
        AppDir::setExeDir({});
        AppDir::setUserDataDir({});
        Registry::setStorePath({});
    }

    MainWindow& window()
    {
        if (!m_window) {
            m_window = std::make_unique<MainWindow>(viewFactory());
            windowMade(*m_window);
        }
        return *m_window;
    }
    // Destroys the window without its close question.
    void closeWindow()
    {
        if (m_window)
            m_window->setAskOnExit(false);
        m_window.reset();
    }

    virtual WebViewFactory* viewFactory() { return &m_fakeViews; }
    // Right after the window is made: replace its dialogs and message boxes here.
    virtual void windowMade(MainWindow& window) { Q_UNUSED(window); }

    TestDir m_dir; // the program's folder
    TestDir m_userData;
    FakeWebViewFactory m_fakeViews;
    std::unique_ptr<MainWindow> m_window;
};
