#pragma once
// Records the addresses the editor hands to the desktop instead of opening
// them, for as long as it lives.
#include "base/ui_shell_services.h"

#include <QList>
#include <QUrl>

class OpenedUrls {
public:
    QList<QUrl> urls;
    // What the desktop answers: false as when it has no program for the address.
    bool opens = true;

    OpenedUrls()
    {
        SetUrlOpener([this](const QUrl &url) {
            urls << url;
            return opens;
        });
    }
    ~OpenedUrls() { SetUrlOpener({}); }
    OpenedUrls(const OpenedUrls &) = delete;
    OpenedUrls &operator=(const OpenedUrls &) = delete;
};
