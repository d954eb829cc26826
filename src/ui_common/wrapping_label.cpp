/*
 * Lays the label's text out line by line with QTextLayout, breaking at word boundaries or, failing
 * that, anywhere. heightForWidth and paintEvent run the same layout at the contents width, so the
 * height a layout asks for is the height that gets painted.
 */
#include "ui_common/wrapping_label.h"

#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace m2::ui {

int WrappingLabel::layOut(QTextLayout& layout, int width) const {
  QTextOption option(alignment());
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setFont(font());
  layout.setText(text());
  layout.setTextOption(option);
  qreal y = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    line.setPosition({0, y});
    y += line.height();
  }
  layout.endLayout();
  // Rounded up, not down: three lines of 15.5 pixels give 46.5 and so 47, keeping the last line's
  // bottom inside the label.
  return static_cast<int>(std::ceil(y));
}

int WrappingLabel::heightForWidth(int width) const {
  const QMargins margins = contentsMargins();
  QTextLayout layout;
  return layOut(layout, width - margins.left() - margins.right()) + margins.top() +
         margins.bottom();
}

void WrappingLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = contentsRect();
  QTextLayout layout;
  layOut(layout, area.width());
  painter.setPen(palette().color(foregroundRole()));
  layout.draw(&painter, area.topLeft());
}

}  // namespace m2::ui
