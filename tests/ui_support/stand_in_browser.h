#pragma once
// What a browser does with the URL the programs hand the desktop, for tests: a file URL
// reaches it as a path with any #section dropped (as xdg-open's generic mode passes it on),
// and a page that forwards with a meta refresh takes it to the forwarding's target.
#include <QUrl>

namespace m2::test {

QUrl BrowserLandsOn(const QUrl& opened);

}  // namespace m2::test
