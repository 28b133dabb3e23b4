// The resolvers and the list actions are not part of the program yet: these calls do nothing. Fill each
// body with the routine of the same name.
#include "app/run_hooks.h"

namespace run_hooks {

void ResolveSingleVideo(ResultWindow&, RunState&) {}
void ResolvePlaylist(ResultWindow&, RunState&) {}
void ResolveFanClub(ResultWindow&, RunState&) {}
void ImportFromClipboard(ResultWindow&, RunState&) {}

void CopyLink(ResultWindow&) {}
void CopyAllLinks(ResultWindow&) {}
void ExportDownloadList(ResultWindow&) {}
void RemoveRow(ResultWindow&) {}
void RemoveAllRows(ResultWindow&) {}

}  // namespace run_hooks
