#pragma once

#include "RichText.h"

class QTextCursor;
class QTextDocument;
class QUrl;

// Moves a rich note between its stored runs and a QTextDocument that a text editor edits.
// Only bold, italic, underline, strike-through and links cross over; fonts, colours, images and
// everything else a document can hold are dropped, so pasted text keeps exactly these.
namespace RichTextDocument {

// Replaces the document's text with the note.
void write(const RichText& text, QTextDocument& document);
// Inserts the note at the cursor, each run with exactly its own formatting.
void insert(const RichText& text, QTextCursor& cursor);
RichText read(const QTextDocument& document);
// The note that an HTML fragment (a clipboard's rich text) holds. Nothing the fragment names
// (stylesheets, images, any address) is loaded.
RichText fromHtml(const QString& html);

// Links the editor opens on a click: http, https and mailto only, so a note cannot start a
// program or open a local file.
bool isOpenableLink(const QUrl& url);

} // namespace RichTextDocument
