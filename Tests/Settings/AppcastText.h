#pragma once

#include "LocalHttpServer.h"

#include <QByteArray>

// An appcast naming one release.
inline QByteArray appcast(const QByteArray& version, const QByteArray& link)
{
    return "<?xml version=\"1.0\"?>\n"
           "<rss version=\"2.0\" "
           "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
           "<channel><title>Tovli</title><item><title>Tovli "
        + version + "</title><link>" + link + "</link><sparkle:shortVersionString>" + version
        + "</sparkle:shortVersionString></item></channel></rss>";
}

// A feed server's answer: XML, whatever the body holds.
inline LocalHttpServer::Answer feedAnswer(int status, const QByteArray& body)
{
    return LocalHttpServer::Answer::text(status, "application/xml", body);
}
