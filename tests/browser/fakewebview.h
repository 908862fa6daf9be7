// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "browser/tabmanager.h"
#include "browser/webview.h"

#include <QStringList>

// A web view that only records what it is asked and raises events on demand.
class FakeWebView : public WebView
{
  public:
    using WebView::WebView;
    // destroyed counts deletions across all instances, so a test can check that views are freed;
    // being static inline, it needs no definition in a source file.
    ~FakeWebView() override { ++destroyed; }

    QString locationName() const override { return name; }
    QString locationUrl() const override { return url; }
    QString documentTitle() const override { return title; }
    bool offline() const override { return m_offline; }
    void setOffline(bool on) override { m_offline = on; }
    bool silent() const override { return m_silent; }
    void setSilent(bool on) override { m_silent = on; }
    bool registerAsDropTarget() const override { return m_drop; }
    void setRegisterAsDropTarget(bool on) override { m_drop = on; }
    // Every address is recorded and becomes the current url, but nothing is loaded and no event is
    // raised.
    void navigate(const QString& address) override
    {
        url = address;
        navigations.append(address);
    }
    void goBack() override {}
    void goForward() override {}
    void stop() override {}
    void refresh() override { ++refreshes; }
    // Only the TextSize argument is kept, and every command reports success.
    bool execCommand(Command command, int argument) override
    {
        if (command == TextSize)
            textSize = argument;
        return true;
    }
    // There is no real widget, so code under test gets nullptr here.
    QWidget* widget() override { return nullptr; }

    // Simulates a finished load with the given page name and title.
    void load(const QString& pageName, const QString& pageTitle)
    {
        name = pageName;
        title = pageTitle;
        // The two signals fire in this order, navigation first and then the finished document,
        // with the view itself as the argument.
        emit navigationCompleted(this);
        emit documentComplete(this);
    }

    QString name, url, title;
    QStringList navigations;
    int refreshes = 0;
    // The text size starts at 2 until a TextSize command changes it.
    int textSize = 2;
    static inline int destroyed = 0;

  private:
    bool m_offline = false, m_silent = false, m_drop = false;
};

class FakeWebViewFactory : public WebViewFactory
{
  public:
    // Each call returns a new view, and the caller owns it.
    WebView* createView() override { return new FakeWebView; }
};

// The strip and stack as plain lists.
class FakeTabHost : public TabHost
{
  public:
    void appendTab(const QString& caption, WebView* view) override
    {
        captions.append(caption);
        pages.append(view);
    }
    void removeTab(int index) override
    {
        captions.removeAt(index);
        pages.removeAt(index);
        // When the selected tab was the last one, the selection moves to the new last tab, or to
        // -1 once the strip is empty.
        if (selected >= captions.size())
            selected = int(captions.size()) - 1;
    }
    void selectTab(int index) override { selected = index; }
    // value() returns an empty caption for an index that is out of range.
    QString caption(int index) const override { return captions.value(index); }
    void setCaption(int index, const QString& caption) override { captions[index] = caption; }

    QStringList captions;
    QList<WebView*> pages;
    // -1 means no tab is selected.
    int selected = -1;
};
