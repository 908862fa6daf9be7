// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;
class WebView;

// The find bar under the browser pages: the text, "上一个" / "下一个", and how many matches
// the current tab's page holds.
class FindBar : public QWidget
{
    Q_OBJECT
  public:
    explicit FindBar(QWidget* parent = nullptr);

    // The view searched; the bar follows the current tab.
    void setView(WebView* view);
    WebView* view() const { return m_view; }

    QLineEdit* textEdit() const { return m_text; }
    QLabel* statusLabel() const { return m_status; }

    // The line shown after a search: nothing before one, "找不到" without matches.
    static QString statusText(const QString& text, int activeMatch, int numberOfMatches);

  public slots:
    // Shows the bar with its text selected, ready to type.
    void open();
    // Hides the bar and clears the highlight.
    void closeBar();
    void findNext();
    void findPrevious();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void find(bool backward);
    void showResult(int activeMatch, int numberOfMatches);

    QPointer<WebView> m_view;
    QLineEdit* m_text;
    QToolButton* m_previous;
    QToolButton* m_next;
    QLabel* m_status;
};
