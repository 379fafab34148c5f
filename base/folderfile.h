#pragma once
// Files inside one folder whose names the program does not control: names a
// peer sends, and the program's own working files in a folder the user (or
// anyone who can write there) shares. A symbolic link at such a name is
// replaced, never followed, so nothing outside the folder is ever written;
// a file read from outside is opened only when it is a regular file, so a
// pipe or a device never hangs a read nor fills the memory.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace zepta {

// Writes a file named name inside folder, in as many pieces as the caller
// likes: the bytes go to a new file of its own in the folder, which commit()
// renames over the name (a link there is replaced, not followed). Any
// shortfall, or a writer dropped before commit(), removes the new file and
// leaves whatever was at the name as it was.
class FolderFileWriter {
 public:
  FolderFileWriter(const QString& folder, const QString& name);
  ~FolderFileWriter();
  FolderFileWriter(const FolderFileWriter&) = delete;
  FolderFileWriter& operator=(const FolderFileWriter&) = delete;

  bool open();
  bool write(const char* data, qint64 n);
  bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
  qint64 size() const { return written_; }
  // Cuts what was written so far to its first size bytes.
  bool truncate(qint64 size);
  bool commit();
  void cancel();
  // The final path: folder and name.
  QString path() const;

 private:
  QString folder_, name_;
  QByteArray scratch_;   // the new file while it is written
  int fd_ = -1;
  qint64 written_ = 0;
};

// The whole of bytes as the file name inside folder (FolderFileWriter).
bool WriteFolderFile(const QString& folder, const QString& name, const QByteArray& bytes);

// Appends bytes to a working file of the program inside folder, making it
// when it is missing. Anything but a regular file at the name (a link, a
// pipe) is refused. False when the bytes did not all reach the file.
bool AppendFolderFile(const QString& folder, const QString& name, const QByteArray& bytes);

// Cuts a working file of the program inside folder to size bytes; a link
// at the name is refused.
bool TruncateFolderFile(const QString& folder, const QString& name, qint64 size);

// How a file to be read turned out.
enum class FileOpen { Opened, Missing, NotRegular };
// Whether a link at the path is followed: yes for a file the user named,
// no for the program's own working files.
enum class Links { Follow, Refuse };

// Opens path for reading into file when it is a regular file. A pipe or a
// device is NotRegular and never waited on; so is a link, when refused.
FileOpen OpenRegularFile(const QString& path, QFile& file, Links links = Links::Follow);

}  // namespace zepta
