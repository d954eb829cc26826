#pragma once
// A browser for tests: it gets the programs' URL as xdg-open's generic mode passes it on, a
// path without its #section, and follows a page's meta refresh to its target.
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

namespace m2::test {

inline QUrl BrowserLandsOn(const QUrl& opened) {
  QFile page(opened.toLocalFile());
  if (!page.open(QIODevice::ReadOnly)) return opened;
  const auto refresh = QRegularExpression("http-equiv=\"refresh\" content=\"0; url=([^\"]*)")
                           .match(QString::fromUtf8(page.readAll()));
  return refresh.hasMatch() ? QUrl(refresh.captured(1).replace("&amp;", "&"))
                            : QUrl::fromLocalFile(page.fileName());
}

}  // namespace m2::test
