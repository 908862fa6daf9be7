#pragma once

#include <QWidget>

class LinkLabel;
class QLabel;
class QToolButton;
class Tform1;

// TabSheet9 "链接检查" of the information bar: the address under check and the check's
// stage and outcome.
class LinkCheckPage : public QWidget
{
    Q_OBJECT
  public:
    explicit LinkCheckPage(Tform1* main, QWidget* parent = nullptr);

    // The selected result's trimmed address: caption and address of UrlLabel2.
    void setAddress(const QByteArray& address);
    // Label6 "...", Label7 " ..." (another row was selected).
    void resetLabels();

    LinkLabel* urlLabel() const { return m_urlLabel2; }
    QLabel* label6() const { return m_label6; }
    QLabel* label7() const { return m_label7; }
    QToolButton* checkButton() const { return m_check; }

  private:
    Tform1* m_main;
    LinkLabel* m_urlLabel2;
    QLabel* m_label6;
    QLabel* m_label7;
    QToolButton* m_check;
};
