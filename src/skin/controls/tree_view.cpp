/*
 * Draws a tree view's items itself, reading the items, their state and their geometry from the
 * control by message. The list code reaches the painter through the ListKind at the end, and fonts
 * and colours come from the tree's ListRecord. One pass over the rows draws connectors, expand
 * glyphs, selection marks and text with GDI+ and only collects the item pictures. These are drawn
 * with GDI after the pass, once the GDI+ output is flushed.
 */
#include "skin/controls/tree_view.h"

#include <commctrl.h>

#include <vector>

#include "image/image_ops.h"
#include "skin/controls/control_common.h"
#include "skin/controls/list_control.h"
#include "skin/controls/control_painting.h"
#include "skin/skin_engine.h"
#include "skin/skin_paths.h"

using namespace Gdiplus::DllExports;

namespace {

constexpr int kTextCapacity = 260;
constexpr int kImageGap = 3;  // between an item's picture and its label, as the control leaves it

// "Sxk_Tpzsy", a caller's drawing option for one tree: with this bit the selection mark spans the whole row.
constexpr INT_PTR kTreeOptionFullRowSelection = 0x1;

// Counts the parents up to the root, so a root item has depth 0 and its child 1.
int Depth(HWND tree, HTREEITEM item) {
  int depth = 0;
  for (HTREEITEM parent = TreeView_GetParent(tree, item); parent != nullptr; parent = TreeView_GetParent(tree, parent)) {
    ++depth;
  }
  return depth;
}

// TVM_GETITEMRECT takes the item's handle in the first bytes of the same RECT it fills, so the
// handle must be written there before each call. False means there is no rectangle to use, as for
// an item under a collapsed parent.
bool ItemRect(HWND tree, HTREEITEM item, bool textOnly, RECT* rect) {
  *reinterpret_cast<HTREEITEM*>(rect) = item;
  return SendMessageW(tree, TVM_GETITEMRECT, textOnly ? TRUE : FALSE, reinterpret_cast<LPARAM>(rect)) != FALSE;
}

// Dotted connectors from an item to its parent's column.
void DrawLines(gdip::Graphics& g, float column, float middle, float top, float right) {
  gdip::Pen pen;
  if (!pen.Create(ToArgb(0x808080, 150), 1)) return;
  GdipSetPenDashStyle(pen.Get(), Gdiplus::DashStyleDot);
  // Down from the row's top to its middle, then across to the item, which gives an L-shaped
  // connector.
  g.DrawLine(pen, column, top, column, middle);
  g.DrawLine(pen, column, middle, right, middle);
}

}  // namespace

void PaintTreeItems(HWND tree, HDC dc) {
  ListRecord* record = FindControlRecord(tree, &ControlLists::lists);
  if (record == nullptr) return;
  const LONG_PTR style = GetWindowLongPtrW(tree, GWL_STYLE);
  RECT client = {};
  GetClientRect(tree, &client);
  const int indent = static_cast<int>(SendMessageW(tree, TVM_GETINDENT, 0, 0));
  const bool rootLines = (style & TVS_LINESATROOT) != 0;
  gdip::Graphics g(dc);
  const gdip::Font* font = ControlGdipFont(record->fontName, record->fontSize, record->fontStyle);
  gdip::StringFormat format;
  gdip::SolidBrush text;
  if (font == nullptr ||
      !format.Create(Gdiplus::StringFormatFlagsNoWrap) || !text.Create(ToArgb(record->textColour, 255))) {
    return;
  }
  format.SetLineAlign(Gdiplus::StringAlignmentCenter);
  const HTREEITEM selected = TreeView_GetSelection(tree);
  const bool focused = GetFocus() == tree;
  const bool fullRow = (GetIntProp(tree, kPropTreeOption) & kTreeOptionFullRowSelection) != 0;
  const HIMAGELIST images = TreeView_GetImageList(tree, TVSIL_NORMAL);
  int imageW = 0, imageH = 0;
  if (images != nullptr) ImageList_GetIconSize(images, &imageW, &imageH);
  struct Picture {
    int index, x, y;
  };
  std::vector<Picture> pictures;  // drawn with GDI once GDI+ is done with the DC
  for (HTREEITEM item = TreeView_GetFirstVisible(tree); item != nullptr; item = TreeView_GetNextVisible(tree, item)) {
    RECT row = {}, label = {};
    // An item with no rectangle is skipped without ending the walk; the first row that starts at
    // or below the client's bottom ends it.
    if (!ItemRect(tree, item, false, &row) || !ItemRect(tree, item, true, &label)) continue;
    if (row.top >= client.bottom) break;
    // Holds 259 characters and the terminator, so a longer label is drawn cut off.
    wchar_t buffer[kTextCapacity] = {};
    TVITEMW info = {};
    info.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_STATE | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    info.hItem = item;
    info.stateMask = TVIS_EXPANDED | TVIS_SELECTED;
    info.pszText = buffer;
    info.cchTextMax = kTextCapacity;
    TreeView_GetItem(tree, &info);
    const float middle = (row.top + row.bottom) / 2.0f;
    // With TVS_LINESATROOT the root items count as level 1 and get connectors and buttons; without
    // it they are level 0 and get neither.
    const int level = Depth(tree, item) + (rootLines ? 1 : 0);
    // The control reports only the label's rectangle, so the picture's edge is worked back from
    // it: a label at 60 with pictures 16 wide gives 60 - 16 - 3 = 41. With an indent of 19 the
    // connector column is then 41 - 9 - 2 = 30.
    const int itemLeft = label.left - (imageW > 0 ? imageW + kImageGap : 0);  // the picture's edge when there is one
    const float column = static_cast<float>(itemLeft - indent / 2 - 2);
    if ((style & TVS_HASLINES) && level > 0) {
      DrawLines(g, column, middle, static_cast<float>(row.top), static_cast<float>(itemLeft - 2));
    }
    if ((style & TVS_HASBUTTONS) && info.cChildren && level > 0) {
      const bool expanded = (info.state & TVIS_EXPANDED) != 0;
      const SkinImage glyph = expanded ? SkinImage::kDropTriangle : SkinImage::kGreenSquare;
      const gdip::Bitmap& picture = SkinGlyph(glyph);
      DrawGlyph(g, glyph, column - picture.Width() / 2.0f, middle - picture.Height() / 2.0f);
    }
    const bool isSelected = item == selected || (info.state & TVIS_SELECTED);
    if (isSelected) {
      // A full-row mark keeps 1.5 pixels clear at both sides: in a client 200 wide it starts at
      // 1.5, is 197 wide and ends at 198.5. Otherwise it hugs the label.
      const float left = fullRow ? 1.5f : label.left - 1.5f;
      const float width = fullRow ? client.right - 3.0f : static_cast<float>(label.right - label.left + 2);
      g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
      const float top = static_cast<float>(label.top), bottom = static_cast<float>(label.bottom);
      gdip::Path mark = RoundedRect(left, top + 0.5f, width, bottom - top - 2, 4);
      // Without the focus the mark keeps its colours but is drawn fainter, so the selection stays
      // visible.
      FillPathGradient(g, mark, 0, top, 0, bottom, ToArgb(record->selectionColour, focused ? 70 : 40),
                       ToArgb(record->selectionColour, focused ? 140 : 80));
      DrawPathPen(g, mark, ToArgb(record->selectionFrameColour, focused ? 200 : 120));
      g.SetSmoothingMode(Gdiplus::SmoothingModeDefault);
    }
    if (imageW > 0) {
      const int index = isSelected ? info.iSelectedImage : info.iImage;
      // A negative index names no picture in the list. The space left for it remains, since
      // itemLeft depends only on the list's icon width.
      if (index >= 0) {
        pictures.push_back({index, itemLeft, (row.top + row.bottom - imageH) / 2});
      }
    }
    // The box is as wide as the distance from the label to the client's right edge, so text wider
    // than the control's own label rectangle is not clipped to it.
    const Gdiplus::RectF textBox(static_cast<float>(label.left + 1), static_cast<float>(label.top),
                                 static_cast<float>(client.right - label.left),
                                 static_cast<float>(label.bottom - label.top));
    g.DrawString(buffer, *font, textBox, format, text);
  }
  // GDI+ may still hold drawing back; without the flush it could land on top of the pictures that
  // GDI draws next.
  g.Flush();
  for (const Picture& picture : pictures) {
    ImageList_Draw(images, picture.index, dc, picture.x, picture.y, ILD_TRANSPARENT);
  }
}

namespace {

void PaintTree(HWND tree, HDC image, HDC, bool) { PaintTreeItems(tree, image); }

}  // namespace

const ListKind kTreeViewKind = {"SysTreeView32", PaintTree, true, false};
