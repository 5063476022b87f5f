#pragma once
// Records the addresses the editor hands to the desktop instead of opening
// them, for as long as it lives.
#include "base/ui_shell_services.h"

#include <QList>
#include <QUrl>

class OpenedUrls {
public:
    QList<QUrl> urls;

    OpenedUrls()
    {
        SetUrlOpener([this](const QUrl &url) {
            urls << url;
            return true;
        });
    }
    ~OpenedUrls() { SetUrlOpener({}); }
    OpenedUrls(const OpenedUrls &) = delete;
    OpenedUrls &operator=(const OpenedUrls &) = delete;
};
