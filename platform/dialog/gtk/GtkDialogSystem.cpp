// The dialog backend of the real launcher, on GTK 3: a fixed-size top-level
// window whose client area holds the pages, each a layer of widgets placed
// at their template positions.
#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogState.h"

#include "core/TextUtils.h"
#include "platform/LeakSuppressions.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <vector>

// Shows the dialog pages with GTK widgets and runs the GTK main loop. Changes by code go through
// DialogState, whose hooks copy them into the widgets; changes by the user arrive as GTK signals,
// which write the stored state and send WM_COMMAND to the page's procedure. The updating flag
// keeps the first path from setting off the second. A frame tells its pages when its client area
// changes size, and closing it posts a quit that ends the loop. A page refers to its frame and a
// frame to its system, so they must be destroyed in the order page, frame, system.
VARN_SYSTEM_LEAK_SUPPRESSIONS

namespace dialog
{

namespace
{
// The launcher's texts are the game's 8-bit code page; GTK takes UTF-8.
std::string utf8(const std::string &text)
{
    // Conversion happens just before a text reaches GTK. DialogState keeps the 8-bit text, so
    // prefix search and the length limit of getText work on those bytes.
    return windows1252ToUtf8(text);
}

class GtkDialogSystem;
class PageDialog;

// Lists its pages without owning them: a page enters the list in its constructor and leaves it in
// its destructor.
class PageFrame final : public IFrameWindow
{
  public:
    PageFrame(GtkDialogSystem *system, const std::string &title, int width, int height, bool maximised,
             bool fixedFrame);
    ~PageFrame() override;

    void fitClientAndCentre(int width, int height) override;
    void getClientSize(int &width, int &height) const override;
    const std::string &getTitle() const override { return title; }
    void close() override;

    GtkWidget *getClientArea() const { return client; }
    bool isMinimised() const;
    void addPage(PageDialog *page) { pages.push_back(page); }
    void removePage(PageDialog *page);

  private:
    static gboolean onDelete(GtkWidget *, GdkEvent *, gpointer self);
    static void onClientResized(GtkWidget *, GdkRectangle *, gpointer self);

    // Not owned; close() posts the quit through it.
    GtkDialogSystem *system;
    std::string title;
    GtkWidget *window;
    GtkWidget *client;
    // The allocation last reported to the pages, 0 before the first. It filters repeated signals
    // and backs up getClientSize.
    int lastWidth = 0, lastHeight = 0;
    std::vector<PageDialog *> pages;
};

class PageDialog final : public DialogState
{
  public:
    PageDialog(const DialogTemplate &dialogTemplate, IDialogProcedure *procedure, PageFrame &frame);
    ~PageDialog() override;

    void getWindowSize(int &w, int &h) const override
    {
        w = width;
        h = height;
    }
    void getParentClientSize(int &w, int &h) const override { frame.getClientSize(w, h); }
    bool isParentMinimised() const override { return frame.isMinimised(); }
    void move(int left, int top, int w, int h) override;

    // The message carries no size; a procedure gets it from getParentClientSize.
    void parentResized() { send(WM_SIZE); }

  protected:
    void comboChanged(int id) override;
    void selectionChanged(int id) override;
    void checkChanged(int id) override;
    void textChanged(int id) override;
    void focusChanged(int id) override;
    void visibilityChanged() override;

  private:
    // What a signal handler needs to find its control, since GTK passes back a single pointer.
    struct Binding
    {
        PageDialog *page;
        int id;
    };

    GtkWidget *makeWidget(const ControlTemplate &layout);
    static void onClicked(GtkButton *, gpointer binding);
    static void onToggled(GtkToggleButton *, gpointer binding);
    static void onComboChanged(GtkComboBox *, gpointer binding);
    static gboolean onDrawBanner(GtkWidget *widget, cairo_t *cr, gpointer);

    PageFrame &frame;
    GtkWidget *layer;
    // Has the same ids as the controls map, so a hook called with a known id finds its widget
    // here.
    std::map<int, GtkWidget *> widgets;
    // Held by pointer because GTK keeps the raw addresses: growing the vector moves the pointers
    // but not the bindings.
    std::vector<std::unique_ptr<Binding>> bindings;
    // The size last asked for, from the template or move(), not what GTK allocated.
    int width, height;
    // Set while the state is pushed into the widgets, so that their
    // signals are not taken for the user's input.
    bool updating = false;
};

class GtkDialogSystem final : public IDialogSystem
{
  public:
    std::unique_ptr<IFrameWindow> createFrame(const std::string &title, int clientWidth, int clientHeight,
                                              bool maximised, bool fixedFrame) override
    {
        return std::make_unique<PageFrame>(this, title, clientWidth, clientHeight, maximised, fixedFrame);
    }
    std::unique_ptr<IDialogWindow> createDialog(IFrameWindow &parent, const DialogTemplate &dialogTemplate,
                                                IDialogProcedure *procedure) override
    {
        // The cast is unchecked, so the parent must be a frame made by this backend.
        auto page = std::make_unique<PageDialog>(dialogTemplate, procedure, static_cast<PageFrame &>(parent));
        // Sent after construction, when the widgets exist and the hooks reach PageDialog, so the
        // procedure can fill the controls. The caller does not hold the page yet; the procedure
        // gets it as its window argument.
        page->send(WM_INITDIALOG);
        return page;
    }
    int runMessageLoop() override
    {
        // A quit posted before the loop starts, for instance while pages are set up, returns its
        // code at once. The flag is not reset, so later calls return too.
        if (!quitPosted)
        {
            running = true;
            gtk_main();
            running = false;
        }
        return quitCode;
    }
    void postQuit(int code) override
    {
        // The first quit decides the code; later ones are ignored.
        if (quitPosted)
            return;
        quitPosted = true;
        quitCode = code;
        // gtk_main_quit needs a running main loop; before that, the flag alone does the work.
        if (running)
            gtk_main_quit();
    }
    bool isQuitPosted() const override { return quitPosted; }

  private:
    bool quitPosted = false;
    bool running = false;
    int quitCode = 0;
};

// [SECTION] Frame

PageFrame::PageFrame(GtkDialogSystem *system, const std::string &title, int width, int height, bool maximised,
                   bool fixedFrame)
    : system(system), title(title)
{
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), utf8(title).c_str());
    gtk_window_set_resizable(GTK_WINDOW(window), !fixedFrame);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    client = gtk_fixed_new();
    // The size is requested for the client area, not the window, so the window's own frame comes
    // on top of it.
    gtk_widget_set_size_request(client, width, height);
    gtk_container_add(GTK_CONTAINER(window), client);
    // Connected before the window is shown, so that the first allocation is recorded as well.
    g_signal_connect(window, "delete-event", G_CALLBACK(onDelete), this);
    g_signal_connect(client, "size-allocate", G_CALLBACK(onClientResized), this);
    // Showing the window does not show its children, so the client area needs its own call.
    gtk_widget_show(client);
    if (maximised)
        gtk_window_maximize(GTK_WINDOW(window));
    gtk_widget_show(window);
    gtk_widget_grab_focus(window);
}

PageFrame::~PageFrame()
{
    // Destroys the client area and the page layers inside it along with the window.
    gtk_widget_destroy(window);
}

void PageFrame::fitClientAndCentre(int width, int height)
{
    // The request sets the least size, and the resize brings a larger resizable window down to it.
    gtk_widget_set_size_request(client, width, height);
    gtk_window_resize(GTK_WINDOW(window), width, height);
    GdkScreen *screen = gtk_widget_get_screen(window);
    GdkRectangle area{0, 0, 0, 0};
    // There may be no primary monitor; the area then stays 0 and the window is not moved.
    if (GdkMonitor *monitor = gdk_display_get_primary_monitor(gdk_screen_get_display(screen)))
        gdk_monitor_get_geometry(monitor, &area);
    // On a 1920 by 1080 monitor a 600 by 400 client area puts the window at 660, 340.
    if (area.width > 0 && area.height > 0)
        gtk_window_move(GTK_WINDOW(window), (area.width - width) / 2, (area.height - height) / 2);
}

void PageFrame::getClientSize(int &width, int &height) const
{
    GtkAllocation allocation;
    gtk_widget_get_allocation(client, &allocation);
    // GTK reports 1 by 1 before the first layout. The last known size then stands in, and before
    // there is one, the requested size, so that pages can be placed before the window appears.
    width = allocation.width > 1 ? allocation.width : lastWidth;
    height = allocation.height > 1 ? allocation.height : lastHeight;
    if (width <= 1 || height <= 1)
        gtk_widget_get_size_request(client, &width, &height);
}

void PageFrame::close()
{
    system->postQuit(0);
}

bool PageFrame::isMinimised() const
{
    GdkWindow *gdkWindow = gtk_widget_get_window(window);
    // No GdkWindow exists until the widget is realized; until then the frame counts as not
    // minimised.
    return gdkWindow && (gdk_window_get_state(gdkWindow) & GDK_WINDOW_STATE_ICONIFIED);
}

void PageFrame::removePage(PageDialog *page)
{
    std::erase(pages, page);
}

gboolean PageFrame::onDelete(GtkWidget *, GdkEvent *, gpointer self)
{
    static_cast<PageFrame *>(self)->close();
    // TRUE stops GTK's default handler, which would destroy the window while the frame and its
    // pages still use it. The destructor does that later.
    return TRUE;
}

void PageFrame::onClientResized(GtkWidget *, GdkRectangle *allocation, gpointer self)
{
    PageFrame *frame = static_cast<PageFrame *>(self);
    // GTK may allocate again with the same size, also after a page has moved itself in answer to
    // WM_SIZE. Without this test such an answer could set off further messages.
    if (allocation->width == frame->lastWidth && allocation->height == frame->lastHeight)
        return;
    frame->lastWidth = allocation->width;
    frame->lastHeight = allocation->height;
    // Walks a copy, because a procedure may create or destroy pages and so change the list.
    for (PageDialog *page : std::vector<PageDialog *>(frame->pages))
        page->parentResized();
}

// [SECTION] Page

PageDialog::PageDialog(const DialogTemplate &dialogTemplate, IDialogProcedure *procedure, PageFrame &frame)
    : DialogState(dialogTemplate, procedure), frame(frame), width(dialogUnitsToPixelsX(dialogTemplate.width)),
      height(dialogUnitsToPixelsY(dialogTemplate.height))
{
    // Not shown here, which matches the state's visible = false; show() brings the layer up.
    layer = gtk_fixed_new();
    gtk_widget_set_size_request(layer, width, height);
    gtk_fixed_put(GTK_FIXED(frame.getClientArea()), layer, 0, 0);
    for (const ControlTemplate &layout : dialogTemplate.controls)
    {
        GtkWidget *widget = makeWidget(layout);
        widgets[layout.id] = widget;
        gtk_fixed_put(GTK_FIXED(layer), widget, dialogUnitsToPixelsX(layout.x), dialogUnitsToPixelsY(layout.y));
        // Takes the same template flag that press() tests, so a disabled control refuses real and
        // simulated clicks alike.
        gtk_widget_set_sensitive(widget, layout.enabled);
        if (layout.visible)
            gtk_widget_show(widget);
    }
    // Joined last, when all widgets are in place for a WM_SIZE.
    frame.addPage(this);
}

PageDialog::~PageDialog()
{
    // Otherwise the frame's next resize would call a destroyed page.
    frame.removePage(this);
}

// Gives the widget its template text, because the base constructor calls no hooks. Sizes are
// truncated to whole pixels: 50 by 14 units become 87 by 24.
GtkWidget *PageDialog::makeWidget(const ControlTemplate &layout)
{
    const int w = dialogUnitsToPixelsX(layout.width);
    const int h = dialogUnitsToPixelsY(layout.height);
    auto binding = std::make_unique<Binding>(Binding{this, layout.id});
    GtkWidget *widget = nullptr;
    switch (layout.kind)
    {
    case ControlKind::DefaultButton:
    case ControlKind::Button:
        widget = gtk_button_new_with_label(utf8(layout.text).c_str());
        gtk_widget_set_size_request(widget, w, h);
        g_signal_connect(widget, "clicked", G_CALLBACK(onClicked), binding.get());
        break;
    case ControlKind::DropDownList:
        widget = gtk_combo_box_text_new();
        // The template's height includes the dropped list.
        gtk_widget_set_size_request(widget, w, -1);
        g_signal_connect(widget, "changed", G_CALLBACK(onComboChanged), binding.get());
        break;
    case ControlKind::CheckBox:
        widget = gtk_check_button_new_with_label(utf8(layout.text).c_str());
        gtk_widget_set_size_request(widget, w, h);
        g_signal_connect(widget, "toggled", G_CALLBACK(onToggled), binding.get());
        break;
    case ControlKind::Text:
        widget = gtk_label_new(utf8(layout.text).c_str());
        // GTK centres a label's text by default; 0 puts it at the left edge.
        gtk_label_set_xalign(GTK_LABEL(widget), 0.0f);
        gtk_widget_set_size_request(widget, w, h);
        break;
    case ControlKind::GroupBox:
        widget = gtk_frame_new(utf8(layout.text).c_str());
        gtk_widget_set_size_request(widget, w, h);
        break;
    case ControlKind::Picture:
        widget = gtk_drawing_area_new();
        gtk_widget_set_size_request(widget, w, h);
        g_signal_connect(widget, "draw", G_CALLBACK(onDrawBanner), nullptr);
        break;
    }
    // The page takes ownership, so the address given to the signal stays valid as long as the
    // page. Moving the pointer does not move the binding.
    bindings.push_back(std::move(binding));
    return widget;
}

// The banner: the launcher's name on a dusk gradient, drawn rather than
// shipped as a picture.
gboolean PageDialog::onDrawBanner(GtkWidget *widget, cairo_t *cr, gpointer)
{
    const int w = gtk_widget_get_allocated_width(widget);
    const int h = gtk_widget_get_allocated_height(widget);
    cairo_pattern_t *gradient = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.10, 0.14, 0.22);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.36, 0.18, 0.12);
    cairo_set_source(cr, gradient);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    // The context holds its own reference to the pattern once it is the source, so ours can go.
    cairo_pattern_destroy(gradient);
    cairo_set_source_rgb(cr, 0.95, 0.85, 0.60);
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    // Letter size and position scale with the height alone: at 100 pixels the letters are 42 high,
    // start 25 from the left and stand on a baseline at 62.
    cairo_set_font_size(cr, h * 0.42);
    cairo_move_to(cr, h * 0.25, h * 0.62);
    cairo_show_text(cr, "PELL VARN");
    return FALSE;
}

void PageDialog::move(int left, int top, int w, int h)
{
    width = w;
    height = h;
    // Moves the whole layer; the controls keep their places within it.
    gtk_fixed_move(GTK_FIXED(frame.getClientArea()), layer, left, top);
    gtk_widget_set_size_request(layer, w, h);
}

void PageDialog::onClicked(GtkButton *, gpointer data)
{
    Binding *binding = static_cast<Binding *>(data);
    if (!binding->page->updating)
        binding->page->send(WM_COMMAND, binding->id);
}

void PageDialog::onToggled(GtkToggleButton *button, gpointer data)
{
    Binding *binding = static_cast<Binding *>(data);
    PageDialog *page = binding->page;
    if (page->updating)
        return;
    // GTK has already toggled the button, so its new state is copied straight into the map. Going
    // through setCheckState would push it back to the widget.
    page->controls[binding->id].checkState = gtk_toggle_button_get_active(button) ? BST_CHECKED : BST_UNCHECKED;
    page->send(WM_COMMAND, binding->id);
}

void PageDialog::onComboChanged(GtkComboBox *combo, gpointer data)
{
    Binding *binding = static_cast<Binding *>(data);
    PageDialog *page = binding->page;
    if (page->updating)
        return;
    // GTK gives -1 when no entry is active, which is also CB_ERR.
    page->controls[binding->id].selection = gtk_combo_box_get_active(combo);
    page->send(WM_COMMAND, binding->id);
}

void PageDialog::comboChanged(int id)
{
    const Control &control = controls[id];
    GtkComboBoxText *combo = GTK_COMBO_BOX_TEXT(widgets[id]);
    // Emptying the list and setting the active entry both can emit "changed"; unguarded,
    // onComboChanged would overwrite the stored selection and send WM_COMMAND.
    updating = true;
    // The widget's list is rebuilt in full from the state, both after a reset and after an added
    // entry.
    gtk_combo_box_text_remove_all(combo);
    for (const std::string &item : control.items)
        gtk_combo_box_text_append_text(combo, utf8(item).c_str());
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), control.selection);
    updating = false;
}

void PageDialog::selectionChanged(int id)
{
    updating = true;
    gtk_combo_box_set_active(GTK_COMBO_BOX(widgets[id]), controls[id].selection);
    updating = false;
}

void PageDialog::checkChanged(int id)
{
    updating = true;
    // An indeterminate state is shown as unchecked. Without the guard, clearing a ticked button
    // would come back through onToggled and store BST_UNCHECKED in its place.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widgets[id]), controls[id].checkState == BST_CHECKED);
    updating = false;
}

void PageDialog::textChanged(int id)
{
    GtkWidget *widget = widgets[id];
    const std::string &text = controls[id].text;
    switch (controls[id].layout.kind)
    {
    case ControlKind::DefaultButton:
    case ControlKind::Button:
    case ControlKind::CheckBox:
        gtk_button_set_label(GTK_BUTTON(widget), utf8(text).c_str());
        break;
    case ControlKind::Text:
        gtk_label_set_text(GTK_LABEL(widget), utf8(text).c_str());
        break;
    case ControlKind::GroupBox:
        gtk_frame_set_label(GTK_FRAME(widget), utf8(text).c_str());
        break;
    // Lists and pictures have no caption; their text changes in the state alone.
    default:
        break;
    }
}

void PageDialog::focusChanged(int id)
{
    gtk_widget_grab_focus(widgets[id]);
}

void PageDialog::visibilityChanged()
{
    // The layer carries its controls with it, while each control keeps its own shown or hidden
    // flag.
    if (visible)
        gtk_widget_show(layer);
    else
        gtk_widget_hide(layer);
}
} // namespace

std::unique_ptr<IDialogSystem> createGtkDialogSystem(int *argc, char ***argv)
{
    // Unlike gtk_init, this returns when no display opens, so the caller can handle the null
    // result. GTK takes the options it knows out of argc and argv.
    if (!gtk_init_check(argc, argv))
    {
        fprintf(stderr, "Cannot open a display for the launcher window.\n");
        return nullptr;
    }
    // Compact controls, so that the pages keep the proportions of their
    // 8-point dialog units.
    GtkCssProvider *css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css,
                                    "* { font-size: 9pt; }"
                                    "button { padding: 0 6px; min-height: 18px; }"
                                    "combobox button { padding: 0 4px; min-height: 18px; }",
                                    -1, nullptr);
    // Applies to the whole screen and so to frames created later; it needs the display opened
    // above.
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The screen keeps its own reference to the provider.
    g_object_unref(css);
    return std::make_unique<GtkDialogSystem>();
}

} // namespace dialog
