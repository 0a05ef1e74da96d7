// Requesters on GTK: file choosers for a file and a folder, the password
// requester, the warning message and the beep.
#include <string>
#include <string_view>
#include <vector>

#include "platform/captured_run.h"
#include "platform/gtk/state.h"
#include "platform/posix/handles.h"
#include "text/file_names.h"
#include "text/translation.h"

namespace quillbox::toolkit::gtk {
namespace {

GtkWindow* MainWindow() {
  ToolkitState& state = State();
  return state.window != nullptr ? GTK_WINDOW(state.window) : nullptr;
}

// A file chooser lists the folder the program runs in among the user's
// places (GTK adds the current folder to its sidebar once it is shown). That
// folder is only where the program was started from, so it is taken out of
// the sidebar again, unless the user keeps it there as a bookmark.
void DropCurrentFolder(GtkWidget* dialog, gpointer) {
  char* current = g_get_current_dir();
  GSList* kept = gtk_file_chooser_list_shortcut_folders(GTK_FILE_CHOOSER(dialog));
  bool shortcut = false;
  for (GSList* item = kept; item != nullptr; item = item->next) {
    shortcut = shortcut || g_strcmp0(static_cast<const char*>(item->data), current) == 0;
  }
  g_slist_free_full(kept, g_free);
  if (shortcut) gtk_file_chooser_remove_shortcut_folder(GTK_FILE_CHOOSER(dialog), current, nullptr);
  g_free(current);
}

GtkWidget* NewChooser(const char* title, GtkFileChooserAction action, const char* accept) {
  GtkWidget* dialog = gtk_file_chooser_dialog_new(title, MainWindow(), action, MnemonicText(Tr("&Cancel")).c_str(),
                                                  GTK_RESPONSE_CANCEL, accept, GTK_RESPONSE_ACCEPT, nullptr);
  g_signal_connect_after(dialog, "map", G_CALLBACK(DropCurrentFolder), nullptr);
  return dialog;
}

// The place requester's title: Windows users know it as "Target"; here it
// says what the folder is for.
std::string FolderChooserTitle(const Text& title) {
  return Utf8FromText(title == Tr("Target") ? Tr("Choose the folder for the archive") : title);
}

std::vector<Text> SplitAt(const Text& text, char16_t separator) {
  std::vector<Text> parts;
  Text part;
  for (char16_t c : text) {
    if (c == separator) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

bool EndsWithExe(const Text& pattern) {
  constexpr char16_t kExe[] = u".exe";
  if (pattern.size() < 4) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    char16_t c = pattern[pattern.size() - 4 + i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != kExe[i]) return false;
  }
  return true;
}

// The names a Windows program's file has here: the name without ".exe",
// and for 7-Zip's command-line program the names Debian gives it.
struct ProgramNames {
  bool anyProgram = false;
  std::vector<std::string> names;
};

gboolean IsNamedProgram(const GtkFileFilterInfo* info, gpointer data) {
  const auto* programs = static_cast<const ProgramNames*>(data);
  if (info->filename == nullptr || g_file_test(info->filename, G_FILE_TEST_IS_DIR)) return FALSE;
  if (!g_file_test(info->filename, G_FILE_TEST_IS_EXECUTABLE)) return FALSE;
  if (programs->anyProgram) return TRUE;
  gchar* base = g_path_get_basename(info->filename);
  bool named = false;
  for (const std::string& name : programs->names) named = named || name == base;
  g_free(base);
  return named ? TRUE : FALSE;
}

void AddFilters(GtkFileChooser* chooser, const Text& filter) {
  std::vector<Text> parts = SplitAt(filter, u'|');
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    GtkFileFilter* fileFilter = gtk_file_filter_new();
    gtk_file_filter_set_name(fileFilter, Utf8FromText(TrimSpaces(parts[i])).c_str());
    auto* programs = new ProgramNames;
    for (const Text& onePattern : SplitAt(parts[i + 1], u';')) {
      Text pattern = TrimSpaces(onePattern);
      if (pattern.empty()) continue;
      if (!EndsWithExe(pattern)) {
        gtk_file_filter_add_pattern(fileFilter, Utf8FromText(pattern).c_str());
        continue;
      }
      Text base(pattern.begin(), pattern.end() - 4);
      if (base == u"*") {
        programs->anyProgram = true;
      } else {
        programs->names.push_back(Utf8FromText(base));
        if (base == u"7z") {
          programs->names.push_back("7zz");
          programs->names.push_back("7za");
        }
      }
    }
    gtk_file_filter_add_custom(fileFilter, GTK_FILE_FILTER_FILENAME, IsNamedProgram, programs,
                               [](gpointer data) { delete static_cast<ProgramNames*>(data); });
    gtk_file_chooser_add_filter(chooser, fileFilter);
  }
}

toolkit::RequesterResult RunChooser(GtkWidget* dialog) {
  toolkit::RequesterResult chosen;
  gtk::State().dialogsShown += 1;
  const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk::State().dialogsShown -= 1;
  if (response == GTK_RESPONSE_ACCEPT) {
    // A choice without a local path (a remote location) is of no use here.
    const sys::posix::GlibText path(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
    chosen.outcome = path ? toolkit::RequesterOutcome::kChosen : toolkit::RequesterOutcome::kFailed;
    if (path) chosen.path = TextFromUtf8(path.get());
  }
  gtk_widget_destroy(dialog);
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  GiveKeyboardToMainWindow();
  return chosen;
}

// The password requester's fields and its OK button, for the handlers.
struct PasswordDialog {
  GtkWidget* password = nullptr;
  GtkWidget* confirmation = nullptr;
  GtkWidget* ok = nullptr;
};

void OnPasswordChanged(GtkEditable*, gpointer data) {
  const auto* dialog = static_cast<const PasswordDialog*>(data);
  const bool same = std::string_view(gtk_entry_get_text(GTK_ENTRY(dialog->password))) ==
                    std::string_view(gtk_entry_get_text(GTK_ENTRY(dialog->confirmation)));
  gtk_widget_set_sensitive(dialog->ok, same ? TRUE : FALSE);
}

void OnShowToggled(GtkToggleButton* toggle, gpointer data) {
  const auto* dialog = static_cast<const PasswordDialog*>(data);
  const gboolean shown = gtk_toggle_button_get_active(toggle);
  gtk_entry_set_visibility(GTK_ENTRY(dialog->password), shown);
  gtk_entry_set_visibility(GTK_ENTRY(dialog->confirmation), shown);
}

// A masked field under its mnemonic label, which names it for a screen reader.
GtkWidget* AddPasswordField(GtkGrid* grid, int row, const Text& label, const Text& password) {
  GtkWidget* caption = gtk_label_new_with_mnemonic(MnemonicText(label).c_str());
  gtk_label_set_xalign(GTK_LABEL(caption), 0);
  GtkWidget* field = gtk_entry_new();
  gtk_entry_set_visibility(GTK_ENTRY(field), FALSE);
  gtk_entry_set_input_purpose(GTK_ENTRY(field), GTK_INPUT_PURPOSE_PASSWORD);
  gtk_entry_set_activates_default(GTK_ENTRY(field), TRUE);
  gtk_widget_set_hexpand(field, TRUE);
  std::string bytes = Utf8FromText(password);
  gtk_entry_set_text(GTK_ENTRY(field), bytes.c_str());
  sys::WipeBytes(bytes);
  gtk_label_set_mnemonic_widget(GTK_LABEL(caption), field);
  gtk_grid_attach(grid, caption, 0, row, 1, 1);
  gtk_grid_attach(grid, field, 1, row, 1, 1);
  return field;
}

}  // namespace
}  // namespace quillbox::toolkit::gtk

namespace quillbox::toolkit {

RequesterResult OpenFileRequester(const Text& title, const Text& startPath, const Text& filter) {
  if (!gtk::State().initialised) return {RequesterOutcome::kFailed, Text()};
  // A chooser that has a name field: it offers the start name, and a typed
  // name of a file that is not there yet is taken as it is.
  GtkWidget* dialog = gtk::NewChooser(Utf8FromText(title).c_str(), GTK_FILE_CHOOSER_ACTION_SAVE,
                                      gtk::MnemonicText(Tr("&Open")).c_str());
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk::AddFilters(chooser, filter);
  std::size_t split = startPath.find_last_of(u"/\\");
  // A start path at the root keeps its one separator as the folder.
  Text folder = split == Text::npos ? Text() : startPath.substr(0, split == 0 ? 1 : split);
  Text name = split == Text::npos ? startPath : startPath.substr(split + 1);
  std::string folderBytes = Utf8FromText(folder);
  if (!folder.empty() && g_file_test(folderBytes.c_str(), G_FILE_TEST_IS_DIR)) {
    gtk_file_chooser_set_current_folder(chooser, folderBytes.c_str());
  } else {
    folderBytes = ".";
  }
  if (IsAcceptableName(name)) {
    std::string file = folderBytes + "/" + Utf8FromText(name);
    if (g_file_test(file.c_str(), G_FILE_TEST_EXISTS)) {
      gtk_file_chooser_set_filename(chooser, file.c_str());
    } else {
      // A Windows program's name that is not there: the program here has no ".exe".
      if (gtk::EndsWithExe(name)) name.resize(name.size() - 4);
      gtk_file_chooser_set_current_name(chooser, Utf8FromText(name).c_str());
    }
  }
  return gtk::RunChooser(dialog);
}

RequesterResult FolderRequester(const Text& title, const Text& startFolder) {
  if (!gtk::State().initialised) return {RequesterOutcome::kFailed, Text()};
  GtkWidget* dialog = gtk::NewChooser(gtk::FolderChooserTitle(title).c_str(), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
                                      gtk::MnemonicText(Tr("&Select")).c_str());
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  std::string start = Utf8FromText(startFolder);
  if (!start.empty() && g_file_test(start.c_str(), G_FILE_TEST_IS_DIR)) {
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), start.c_str());
  }
  RequesterResult chosen = gtk::RunChooser(dialog);
  if (!chosen.path.empty() && chosen.path.back() != u'/') chosen.path += u'/';
  return chosen;
}

PasswordAnswer PasswordRequester(const PasswordTexts& texts, const Text& password, bool checked) {
  PasswordAnswer answer;
  answer.checked = checked;
  if (!gtk::State().initialised) {
    answer.outcome = RequesterOutcome::kFailed;
    return answer;
  }
  GtkWidget* dialog = gtk_dialog_new();
  gtk_window_set_title(GTK_WINDOW(dialog), Utf8FromText(texts.title).c_str());
  gtk_window_set_transient_for(GTK_WINDOW(dialog), gtk::MainWindow());
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
  gtk_dialog_add_button(GTK_DIALOG(dialog), gtk::MnemonicText(texts.cancel).c_str(), GTK_RESPONSE_CANCEL);
  gtk::PasswordDialog fields;
  fields.ok = gtk_dialog_add_button(GTK_DIALOG(dialog), gtk::MnemonicText(texts.ok).c_str(), GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);

  GtkWidget* grid = gtk_grid_new();
  gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
  gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
  gtk_container_set_border_width(GTK_CONTAINER(grid), 10);
  fields.password = gtk::AddPasswordField(GTK_GRID(grid), 0, texts.password, password);
  fields.confirmation = gtk::AddPasswordField(GTK_GRID(grid), 1, texts.confirmation, password);
  GtkWidget* show = gtk_check_button_new_with_mnemonic(gtk::MnemonicText(texts.show).c_str());
  gtk_grid_attach(GTK_GRID(grid), show, 1, 2, 1, 1);
  GtkWidget* compatible = gtk_check_button_new_with_mnemonic(gtk::MnemonicText(texts.checkBox).c_str());
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(compatible), checked ? TRUE : FALSE);
  gtk_grid_attach(GTK_GRID(grid), compatible, 0, 3, 2, 1);
  GtkWidget* explanation = gtk_label_new(Utf8FromText(texts.explanation).c_str());
  gtk_label_set_xalign(GTK_LABEL(explanation), 0);
  // One line: the requester is as wide as it needs.
  gtk_label_set_single_line_mode(GTK_LABEL(explanation), TRUE);
  gtk_style_context_add_class(gtk_widget_get_style_context(explanation), "dim-label");
  gtk_grid_attach(GTK_GRID(grid), explanation, 0, 4, 2, 1);
  // The line says what the check box means; a screen reader reads it with the box.
  AtkObject* box = gtk_widget_get_accessible(compatible);
  AtkObject* line = gtk_widget_get_accessible(explanation);
  if (box != nullptr && line != nullptr) {
    atk_object_add_relationship(box, ATK_RELATION_DESCRIBED_BY, line);
    atk_object_add_relationship(line, ATK_RELATION_DESCRIPTION_FOR, box);
  }
  gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), grid);

  g_signal_connect(fields.password, "changed", G_CALLBACK(gtk::OnPasswordChanged), &fields);
  g_signal_connect(fields.confirmation, "changed", G_CALLBACK(gtk::OnPasswordChanged), &fields);
  g_signal_connect(show, "toggled", G_CALLBACK(gtk::OnShowToggled), &fields);
  gtk_widget_show_all(dialog);
  gtk_widget_grab_focus(fields.password);

  // Return in a field presses OK only while OK can be pressed.
  gtk::State().dialogsShown += 1;
  const int response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk::State().dialogsShown -= 1;
  const std::string_view typed = gtk_entry_get_text(GTK_ENTRY(fields.password));
  if (response == GTK_RESPONSE_OK && typed == std::string_view(gtk_entry_get_text(GTK_ENTRY(fields.confirmation)))) {
    answer.outcome = RequesterOutcome::kChosen;
    answer.password = TextFromUtf8(typed);
    answer.checked = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(compatible)) != FALSE;
  }
  // GTK's entry buffer overwrites its text when it lets it go.
  gtk_entry_set_text(GTK_ENTRY(fields.password), "");
  gtk_entry_set_text(GTK_ENTRY(fields.confirmation), "");
  gtk_widget_destroy(dialog);
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  gtk::GiveKeyboardToMainWindow();
  return answer;
}

bool WarningMessage(const Text& text, const Text& title, const Text& details, const Text& offer) {
  if (!gtk::State().initialised) return false;
  // The first line is the headline; the plain words go under it.
  const std::string all = Utf8FromText(text);
  const std::size_t lineEnd = all.find('\n');
  std::string headline = all.substr(0, lineEnd);
  if (!headline.empty() && headline.back() == '\r') headline.pop_back();
  const std::string rest = lineEnd == std::string::npos ? std::string() : all.substr(lineEnd + 1);
  GtkWidget* dialog = gtk_message_dialog_new(
      gtk::MainWindow(), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE, "%s", headline.c_str());
  if (!rest.empty()) gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", rest.c_str());
  constexpr int kOfferChosen = 1;
  if (!offer.empty()) gtk_dialog_add_button(GTK_DIALOG(dialog), Utf8FromText(offer).c_str(), kOfferChosen);
  gtk_dialog_add_button(GTK_DIALOG(dialog), gtk::MnemonicText(Tr("&OK")).c_str(), GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  if (!details.empty()) {
    // 7-Zip's own words, folded away until asked for; selectable, so they can be copied.
    GtkWidget* expander = gtk_expander_new_with_mnemonic(gtk::MnemonicText(Tr("&Details")).c_str());
    GtkWidget* lines = gtk_label_new(Utf8FromText(details).c_str());
    gtk_label_set_selectable(GTK_LABEL(lines), TRUE);
    gtk_label_set_xalign(GTK_LABEL(lines), 0);
    gtk_label_set_line_wrap(GTK_LABEL(lines), TRUE);
    gtk_label_set_line_wrap_mode(GTK_LABEL(lines), PANGO_WRAP_WORD_CHAR);
    gtk_container_add(GTK_CONTAINER(expander), lines);
    gtk_box_pack_end(GTK_BOX(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog))), expander, FALSE, FALSE,
                     0);
    gtk_widget_show_all(expander);
  }
  gtk_window_set_title(GTK_WINDOW(dialog), Utf8FromText(title).c_str());
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  // GTK 3 draws no image for a warning of its own; the theme's warning sign says what kind of message this is.
  GtkWidget* sign = gtk_image_new_from_icon_name("dialog-warning", GTK_ICON_SIZE_DIALOG);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog), sign);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_widget_show(sign);
  gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK));
  gtk::State().dialogsShown += 1;
  const int response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk::State().dialogsShown -= 1;
  gtk_widget_destroy(dialog);
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  gtk::GiveKeyboardToMainWindow();
  return response == kOfferChosen;
}

void Beep(BeepKind) {
  GdkDisplay* display = gdk_display_get_default();
  if (display != nullptr) gdk_display_beep(display);
}

}  // namespace quillbox::toolkit
