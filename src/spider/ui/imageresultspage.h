// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QWidget>
#include <functional>

class PictureSaver;
class QItemSelection;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class PageHost;
class SpiderPage;
class WebView;
class WebViewFactory;
struct LinkFound;

// The image results page ("图片搜索"): the links the image spider found, a preview of the
// selected one and "保存图片". The preview's view is made the first time it is needed.
class ImageResultsPage : public QWidget
{
    Q_OBJECT
  public:
    using MessageFunction = std::function<void(const QString& text)>;
    // Asks where to save, offering a file name; empty when the user cancels.
    using FileNameFunction = std::function<QString(const QString& suggested)>;

    explicit ImageResultsPage(PageHost* host, QWidget* parent = nullptr);
    ~ImageResultsPage() override;

    // The factory of preview (the window's views); before preview is first made.
    void setViewFactory(WebViewFactory* factory) { m_factory = factory; }
    // Lists what the spider page's scans find, each scan from an empty list.
    void followScans(SpiderPage* spider);
    void setMessageFunction(MessageFunction show) { m_message = std::move(show); }
    void setFileNameFunction(FileNameFunction ask) { m_askFileName = std::move(ask); }

    // The preview, made on demand.
    WebView* preview();
    bool hasPreview() const { return m_preview != nullptr; }
    QTreeWidget* imageList() const { return m_imageList; }
    QLabel* typeNameLabel() const { return m_typeNameLabel; }
    QLabel* pictureLink() const { return m_pictureLink; }
    QPushButton* savePicturesButton() const { return m_savePicturesButton; }
    QPushButton* saveListButton() const { return m_saveListButton; }
    // Asks where to save the list; empty when the user cancels.
    void setListFileFunction(FileNameFunction ask) { m_askListFile = std::move(ask); }
    PictureSaver* saver() const { return m_saver; }

    // Empties the list, the preview and the selected row's type and address: a new scan shows
    // nothing of the last one.
    void clearLinks();

  public slots:
    void addFoundLink(const LinkFound& link);
    void showPictureItem(QTreeWidgetItem* item);
    void savePictures(); // "保存图片"
    void saveList();     // "保存列表"

  private:
    void selectionChanged(const QItemSelection& selected);
    // What the preview shows, as it goes on the wire; empty when it shows nothing.
    QByteArray previewAddress() const;

    PageHost* m_host;
    WebViewFactory* m_factory = nullptr;
    WebView* m_preview = nullptr;
    QByteArray m_previewUrl;
    MessageFunction m_message;
    FileNameFunction m_askFileName;

    QWidget* m_previewHost;
    QVBoxLayout* m_previewLayout;
    QTreeWidget* m_imageList;
    QLabel* m_typeNameLabel;
    QLabel* m_pictureHeading;
    QLabel* m_pictureLink;
    QPushButton* m_savePicturesButton;
    QPushButton* m_saveListButton;
    FileNameFunction m_askListFile;
    PictureSaver* m_saver;
};
