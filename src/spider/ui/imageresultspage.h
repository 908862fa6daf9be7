#pragma once

#include <QByteArray>
#include <QWidget>
#include <functional>
#include <memory>

class PictureSaver;
class QItemSelection;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class Tform1;
class WebView;
class WebViewFactory;
struct TLinkFound;

// TabSheet12 "图片搜索" of Pageweb: the links the image spider found, a preview web2 of the
// selected one and "保存图片". The preview's view is made the first time it is needed.
class ImageResultsPage : public QWidget
{
    Q_OBJECT
  public:
    using MessageFunction = std::function<void(const QString& text)>;
    // Asks where to save, offering a file name; empty when the user cancels.
    using FileNameFunction = std::function<QString(const QString& suggested)>;

    explicit ImageResultsPage(Tform1* main, QWidget* parent = nullptr);
    ~ImageResultsPage() override;

    // The factory of web2 (the web engine's when never set); before web2 is first made.
    void setViewFactory(WebViewFactory* factory) { m_factory = factory; }
    void setMessageFunction(MessageFunction show) { m_message = std::move(show); }
    void setFileNameFunction(FileNameFunction ask) { m_askFileName = std::move(ask); }

    // The preview, made on demand.
    WebView* web2();
    bool hasWeb2() const { return m_web2 != nullptr; }
    QTreeWidget* listview4() const { return m_listview4; }
    QLabel* la14() const { return m_la14; }
    QLabel* url2() const { return m_url2; }
    QPushButton* flatSpeedButton7() const { return m_flatSpeedButton7; }
    PictureSaver* saver() const { return m_saver; }

    void clearLinks();

  public slots:
    void HttpScan1LinkFound(QObject* sender, TLinkFound& link);
    void listview4SelectItem(QTreeWidgetItem* item);
    void FlatSpeedButton7Click(); // "保存图片"

  private:
    void selectionChanged(const QItemSelection& selected);
    // What the preview shows, as it goes on the wire; empty when it shows nothing.
    QByteArray previewAddress() const;

    Tform1* m_main;
    WebViewFactory* m_factory = nullptr;
    std::unique_ptr<WebViewFactory> m_ownFactory;
    WebView* m_web2 = nullptr;
    QByteArray m_previewUrl;
    MessageFunction m_message;
    FileNameFunction m_askFileName;

    QWidget* m_previewHost;
    QVBoxLayout* m_previewLayout;
    QTreeWidget* m_listview4;
    QLabel* m_la14;
    QLabel* m_ll;
    QLabel* m_url2;
    QPushButton* m_flatSpeedButton7;
    PictureSaver* m_saver;
};
