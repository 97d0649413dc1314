#include "widgets/playlist_reader.h"

#include <QByteArray>
#include <QUrl>
#include <QXmlStreamReader>

#include "playlists/playlist_file.h"

namespace tunelot {
namespace {

QUrl FolderUrl(const std::string& folder) {
  QByteArray path(folder.data(), static_cast<qsizetype>(folder.size()));
  if (!path.endsWith('/')) path += '/';
  return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"));
}

// Elements stand in a stack, each with the base its own xml:base gives it.
class XspfParse {
 public:
  XspfParse(const std::string& bytes, const std::string& folder)
      : reader_(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))) {
    bases_.push_back(FolderUrl(folder));
  }

  std::vector<PlaylistEntry> Tracks() {
    while (!reader_.atEnd()) {
      switch (reader_.readNext()) {
        case QXmlStreamReader::StartElement:
          Enter();
          break;
        case QXmlStreamReader::EndElement:
          Leave();
          break;
        default:
          break;
      }
    }
    if (reader_.hasError()) {
      throw PlaylistError("Line " + std::to_string(reader_.lineNumber()) + ": " +
                          reader_.errorString().toStdString());
    }
    return std::move(tracks_);
  }

 private:
  void Enter() {
    const QString base = reader_.attributes().value("xml:base").toString();
    bases_.push_back(base.isEmpty() ? bases_.back() : bases_.back().resolved(QUrl(base.trimmed())));
    names_.push_back(reader_.name().toString());
    if (InTrack()) trackStarted_ = false;
    if (InTrackLocation()) TakeLocation();
  }

  void Leave() {
    bases_.pop_back();
    names_.pop_back();
  }

  bool InTrack() const {
    const std::size_t n = names_.size();
    return n >= 3 && names_[n - 1] == "track" && names_[n - 2] == "trackList" &&
           names_[n - 3] == "playlist";
  }

  bool InTrackLocation() const {
    const std::size_t n = names_.size();
    return n >= 4 && names_[n - 1] == "location" && names_[n - 2] == "track" &&
           names_[n - 3] == "trackList" && names_[n - 4] == "playlist";
  }

  void TakeLocation() {
    const QUrl base = bases_.back();
    const QString text = reader_.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
    // Reading the text consumed the end of <location>.
    Leave();
    if (text.isEmpty()) return;
    const QUrl url = base.resolved(QUrl(text));
    // A location Qt cannot parse goes on as written, for the path rules to take or skip.
    const QByteArray bytes = url.isValid() && !url.isEmpty() ? url.toEncoded() : text.toUtf8();
    std::string location(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // A track's further locations are other places of the same song.
    if (trackStarted_) {
      tracks_.back().alternatives.push_back(std::move(location));
    } else {
      tracks_.push_back({std::move(location), {}});
      trackStarted_ = true;
    }
  }

  QXmlStreamReader reader_;
  std::vector<QUrl> bases_;
  std::vector<QString> names_;
  bool trackStarted_ = false;
  std::vector<PlaylistEntry> tracks_;
};

}  // namespace

std::vector<PlaylistEntry> XspfTracks(const std::string& bytes, const std::string& folder) {
  return XspfParse(bytes, folder).Tracks();
}

PlaylistSongs ReadPlaylistSongs(const std::string& path, PlaylistFormat format) {
  const std::string bytes = ReadPlaylistBytes(path);
  const std::string folder = PlaylistFolder(path);
  const std::vector<PlaylistEntry> entries = format == PlaylistFormat::Xspf
                                                 ? XspfTracks(bytes, folder)
                                                 : TextPlaylistEntries(format, bytes);
  return ResolvePlaylistEntries(entries, folder);
}

}  // namespace tunelot
