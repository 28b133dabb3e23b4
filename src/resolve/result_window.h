#pragma once
// What the runs and the output actions need of the main window and the desktop around it. The Windows
// program implements it on its own rows, the real controls, clipboard and files (on the window's thread; a
// run reaches it through steps carried out there); tests implement it on plain vectors and a temporary folder.
#include <functional>
#include <string>
#include <vector>

#include "resolve/video_row.h"

// What creating a new file came to. The name may be taken by a file that appeared a moment ago (a second
// Lumora, any other program): the caller then tries another name, where on a failure it stops.
enum class NewFileStatus { kWritten, kNameTaken, kFailed };
struct NewFileResult {
  NewFileStatus status;
  // For callers that only ask whether the file was written.
  explicit operator bool() const { return status == NewFileStatus::kWritten; }
};

class ResultWindow {
 public:
  virtual ~ResultWindow() = default;

  // StatusLine
  virtual void ShowStatus(const std::string& text) = 0;

  // UrlBox: its text and its drop-down list of recent addresses (0-based indexes).
  virtual std::string UrlBoxText() = 0;
  virtual void SetUrlBoxText(const std::string& text) = 0;
  virtual int UrlBoxItemCount() = 0;
  virtual std::string UrlBoxItem(int index) = 0;
  virtual void AddUrlBoxItem(const std::string& text) = 0;
  virtual void DeleteUrlBoxItem(int index) = 0;

  // ResultList (0-based rows; columns as VideoColumn).
  virtual int RowCount() = 0;
  // One video's rows, appended whole in one step: nothing can come between them.
  virtual void AppendRows(const std::vector<VideoRow>& rows) = 0;
  virtual std::string Cell(int row, int column) = 0;
  // Every row, taken in one step: nothing changes the list while they are read, so no title is paired with
  // another row's URL. Read cell by cell unless the window keeps its rows itself.
  virtual std::vector<VideoRow> AllRows();
  virtual int SelectedRow() = 0;  // -1 when no row is selected
  virtual void DeleteRow(int row) = 0;
  virtual void DeleteAllRows() = 0;

  // AutoExportItem's checked state.
  virtual bool AutoExportChecked() = 0;
  virtual void SetAutoExportChecked(bool checked) = 0;

  // Carries out `steps`, calls on this window, as one step: a window served by another thread takes them in
  // one go, with nothing of the user's in between and one hand-over instead of one per call.
  virtual void InOneStep(const std::function<void()>& steps) { steps(); }

  // Lets the calling thread's pending window messages run.
  virtual void PumpMessages() = 0;
  // The default system beep (MessageBeep with MB_OK).
  virtual void Beep() = 0;
  // Blocks the calling thread (the 300 ms and 800 ms pauses of the user-interface thread).
  virtual void Sleep(int milliseconds) = 0;

  // Clipboard text in the program's GBK; empty when there is no text. Setting replaces what was there and
  // gives false when the clipboard could not be opened.
  virtual std::string ClipboardText() = 0;
  virtual bool SetClipboardText(const std::string& text) = 0;

  // Files, named by GBK paths. WriteNewFile creates the file only when no file has the name (in one step, so
  // nothing can slip in between) and writes with no sharing; a file it could not write whole is removed again.
  // ReadWholeFile gives false when the file cannot be opened.
  virtual NewFileResult WriteNewFile(const std::string& path, const std::string& bytes) = 0;
  virtual bool ReadWholeFile(const std::string& path, std::string& bytes) = 0;
  virtual bool FileExists(const std::string& path) = 0;
  virtual void DeleteFileAt(const std::string& path) = 0;
  // The directory of the program file, without a trailing separator ("run directory").
  virtual std::string RunDirectory() = 0;

  // The current local date and time.
  struct LocalTime {
    int year, month, day, hour, minute, second;
  };
  virtual LocalTime Now() = 0;

  // An information message box with an OK button ("提示"-style), modal; returns when it is closed.
  virtual void ShowInfoBox(const std::string& text, const std::string& title) = 0;
  // Ends the process at once, whatever runs are going.
  virtual void EndProgram() = 0;
};
