/*
 * Non-file URLs pass through; a local page with a meta refresh leads to its target with entities
 * decoded, and any other page to its own file URL, fragment dropped.
 */
#include "ui_support/stand_in_browser.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace m2::test {

QUrl BrowserLandsOn(const QUrl& opened) {
  if (!opened.isLocalFile()) return opened;
  QFile page(opened.toLocalFile());
  // An unreadable file gives an empty URL.
  if (!page.open(QIODevice::ReadOnly)) return {};
  static const QRegularExpression refresh(
      R"re(<meta http-equiv="refresh" content="\d+; url=([^"]*)")re");
  const QRegularExpressionMatch forward = refresh.match(QString::fromUtf8(page.readAll()));
  if (!forward.hasMatch()) return QUrl::fromLocalFile(opened.toLocalFile());
  return QUrl(QTextDocumentFragment::fromHtml(forward.captured(1)).toPlainText());
}

}  // namespace m2::test
