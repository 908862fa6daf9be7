// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QPageLayout;
class QPrinter;
class QWidget;

// One embedded web view, as every browser tab and the image preview use it. The tab manager
// and everything above it speak only to this interface; the engine behind it is replaceable
// (tests use a plain fake).
class WebView : public QObject
{
    Q_OBJECT
  public:
    // The commands that ExecWB-style callers run on a view.
    enum Command {
        SaveAs,
        Print,           // print at once, no dialog
        PrintWithDialog, // print with the print dialog (page setup)
        Properties,
        Cut,
        Copy,
        SelectAll,
        TextSize, // argument 0 (smallest) .. 4 (largest)
        Find,
        ViewSource,
        InternetOptions,
    };
    Q_ENUM(Command)

    // Command numbers carried by commandStateChanged.
    enum CommandState { CommandForward = 1, CommandBack = 2 };

    explicit WebView(QObject* parent = nullptr) : QObject(parent) {}

    // Page name: the document's title, or its address while it has none.
    virtual QString locationName() const = 0;
    virtual QString locationUrl() const = 0;
    // The document's own title; empty when it has none.
    virtual QString documentTitle() const = 0;

    // Offline work: no request leaves the machine (local files still show).
    virtual bool offline() const = 0;
    virtual void setOffline(bool on) = 0;
    // Script dialogs suppressed.
    virtual bool silent() const = 0;
    virtual void setSilent(bool on) = 0;
    virtual bool registerAsDropTarget() const = 0;
    virtual void setRegisterAsDropTarget(bool on) = 0;

    virtual void navigate(const QString& url) = 0;
    // Navigates and forgets the pages before: back is off once the page has loaded.
    virtual void navigateFresh(const QString& url) { navigate(url); }
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual void stop() = 0;
    virtual void refresh() = 0;
    // Returns false when the command failed or is not available; callers ignore that.
    virtual bool execCommand(Command command, int argument = 0) = 0;

    // The widget showing the page; owned by the view.
    virtual QWidget* widget() = 0;

    // Page operations with a result of their own. A view that lacks one returns false (or
    // reports nothing); callers treat that like any failing command.
    enum SaveFormat { SaveHtmlOnly, SaveComplete, SaveSingleFile };
    // Saves the whole page to a file; pageSaved reports the outcome.
    virtual bool savePage(const QString& /*filePath*/, SaveFormat) { return false; }
    // Prints to the printer, or to a PDF file; printFinished reports the outcome.
    virtual bool print(QPrinter*) { return false; }
    virtual bool printToPdf(const QString& /*filePath*/, const QPageLayout& /*layout*/)
    {
        return false;
    }
    // Highlights the text in the page, going forward or backward from the current match;
    // empty text clears it. findTextFinished reports the matches.
    virtual void findText(const QString& /*text*/, bool /*backward*/) {}
    // Asks for the document's type ("text/html") and size in bytes; pageInfoKnown answers
    // (empty type and -1 when unknown).
    virtual void requestPageInfo() { emit pageInfoKnown({}, -1); }

    // Where the page's new windows go: the handler returns the view that shows one (a new
    // tab), or null to refuse it. background: the user asked for it behind the current tab.
    using NewWindowHandler = std::function<WebView*(bool background)>;
    void setNewWindowHandler(NewWindowHandler handler) { m_newWindowHandler = std::move(handler); }
    // What a view calls when its page asks for a new window; null without a handler.
    WebView* requestNewWindow(bool background)
    {
        emit newWindowRequested(this);
        return m_newWindowHandler ? m_newWindowHandler(background) : nullptr;
    }

  signals:
    void statusTextChanged(const QString& text);
    // command: CommandForward or CommandBack.
    void commandStateChanged(int command, bool enabled);
    void navigationCompleted(WebView* view);
    void documentComplete(WebView* view);
    // The page asked for a new window (see requestNewWindow).
    void newWindowRequested(WebView* view);
    void aboutToNavigate(WebView* view, const QString& url);
    // The page asked to close its own window (script window.close()).
    void closeRequested(WebView* view);
    void pageSaved(bool ok, const QString& filePath);
    void printFinished(bool ok);
    // activeMatch is 1-based, 0 with no match.
    void findTextFinished(int activeMatch, int numberOfMatches);
    void pageInfoKnown(const QString& mimeType, qint64 bytes);
    // The engine process behind the page ended; why says how, for the user.
    void engineFailed(const QString& why);

  private:
    NewWindowHandler m_newWindowHandler;
};

// Makes the views of new tabs; the tab manager is given one so tests can hand it fakes.
class WebViewFactory
{
  public:
    virtual ~WebViewFactory() = default;
    virtual WebView* createView() = 0;
    // Readies a page that will hold this factory's views, before its window is first shown,
    // so the first view that comes later finds the window able to draw it.
    virtual void prepareHolder(QWidget* holder) { Q_UNUSED(holder); }
};
