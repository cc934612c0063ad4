// The editor's layout as text: where on the screen its parts are, so that a
// script can drive the editor with real input events (the frame writes it
// to the file named by QVL_EDITOR_LAYOUT whenever it changes).
//
// One line per part, rectangles in screen pixels as X Y W H:
//   title TEXT
//   shown NAME                       ("-" when no object is shown)
//   window frame|objects|filter|properties|messages X Y W H
//   filter TEXT                      (the text of the object list's filter box)
//   object INDEX X Y W H NAME        (rows of the objects list: INDEX is
//                                     the row, NAME the object it shows)
//   prop INDEX PART X Y W H IDENT    (PART: help, label, control, or
//                                     window3... for further windows)
//   cell INDEX ROW COL X Y W H       (cells of a property's grid)
//   grid INDEX ROWS ROW COL EDITING  (a property's grid: its row count,
//                                     the cursor cell, 1 while a cell
//                                     editor is open)
//   text INDEX TEXT                  (the text of a property's combo box)
//   item INDEX ROW X Y W H           (rows of a property's list)
//   message INDEX X Y W H            (rows of the message pane)
//   status TEXT                      (the status bar)
//   focus X Y W H                    (the window with the keyboard focus)
//   focusin prop INDEX PART | objects | filter | messages | properties | other
//                                    (what that window belongs to)
#pragma once
#include <string>

class qvl_CEditorFrame;

std::string qvl_EditorDescribeLayout(qvl_CEditorFrame& frame);
