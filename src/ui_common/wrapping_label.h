#pragma once
// A label whose text wraps at word boundaries and, where one word is wider than the line
// (a long /dev/serial/by-id name), inside that word, so that no part of it is cut off.
// QLabel only wraps between words and clips the rest of a long one.
#include <QLabel>

class QTextLayout;

namespace m2::ui {

class WrappingLabel final : public QLabel {
 public:
  using QLabel::QLabel;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Lays the text out in lines of this width; the height of the lines.
  int layOut(QTextLayout& layout, int width) const;
};

}  // namespace m2::ui
