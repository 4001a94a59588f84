// qzUIElement.cpp — the element tree and its layout in lines and blocks.
//
// Where the flow rules leave a choice open, the layout follows block and inline formatting of style
// sheets: text lines are as wide as the glyphs they draw, trailing white space of a wrapped line does not
// count toward its width, and a word that does not fit behind an inline start moves to the next line.
#include "framework/layout/qzUIElement.h"

#include "framework/render/qzTextureInfo.h"
#include "framework/text/qzBitmapFont.h"
#include "framework/text/qzFont.h"
#include "framework/text/qzTextUtility.h"
#include "platform/engine/Font.h"
#include "platform/engine/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace qz2D {
namespace {

using Display = qzCSS_display;
using PushType = qzCSS_size_push::Type;

// The upper limit is applied last and wins when the two cross: 50 with lo 100 and hi 80 gives 80.
// std::clamp has undefined behaviour for such a pair.
int clampLimits(int v, int lo, int hi) {
    return std::min(std::max(v, lo), hi);
}

bool isWhiteSpace(char32_t c) {
    return c == u'\t' || c == u'\f' || c == u' ';
}
bool isLineBreak(char32_t c) {
    return c == u'\r' || c == u'\n';
}

// The code point at i of a UTF-16 text and how many units it takes.
char32_t codePointAt(std::u16string_view s, std::size_t i, std::size_t& units) {
    const char16_t c = s[i];
    // A surrogate without its partner falls through to the one-unit case, so a caller stepping by
    // units still moves forward on broken text.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
        units = 2;
        // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00);
    }
    units = 1;
    return c;
}

// The width the text sprite draws the line with: advances, letter spacing after every character and word
// spacing before every space, without the trailing white space and line breaks (style sheets hang them).
int drawnWidth(std::u16string_view line, const qzFont& font, int letterSpacing, int wordSpacing) {
    std::size_t end = line.size();
    // Only the tail is cut; spaces inside the line still count. With advances of 10 and a letter
    // spacing of 1, "ab" followed by two spaces is 22 wide, including the spacing behind the b.
    while (end > 0 && (isWhiteSpace(line[end - 1]) || isLineBreak(line[end - 1])))
        --end;
    int w = 0;
    for (std::size_t i = 0, n = 0; i < end; i += n) {
        const char32_t c = codePointAt(line, i, n);
        w += font.GetAdvance(c) + letterSpacing + (c == u' ' ? wordSpacing : 0);
    }
    return w;
}

// The wrap switches of the text utility for a computed wrap.
qzTextUtility::WrapMode wrapMode(qzCSS_wrap wrap) {
    switch (wrap) {
    case qzCSS_wrap::Normal:
        return qzTextUtility::WrapMode::Word;
    case qzCSS_wrap::Pre:
        return qzTextUtility::WrapMode::Pre;
    case qzCSS_wrap::PreWrap:
        return qzTextUtility::WrapMode::PreWrap;
    default:
        return qzTextUtility::WrapMode::None;
    }
}

} // namespace

// Sums the widths the elements hold at the time of the call. LayoutPushLineElements relies on this
// to find the free room while its push elements are still at their provisional size.
int qzUIElement::LineInfo::width() const {
    int w = 0;
    for (const qzUIElement* el : elements)
        w += el->GetTotalWidth();
    return w;
}

qzUIElement::~qzUIElement() = default;

// ---------------------------------------------------------------- tree

std::unique_ptr<qzUIElement> qzUIElement::detach(qzUIElement& el) {
    qzUIElement* p = el.parent_;
    if (!p)
        return nullptr;
    // A parent pointer alone does not prove ownership. The inline content and the text lines point
    // at a parent while another member holds them, so the slot has to be looked up.
    const int i = p->GetElementIndex(el);
    if (i < 0)
        return nullptr; // an anonymous element: its parent does not own it
    // Ownership moves out before the slot is erased; erasing first would destroy the element.
    std::unique_ptr<qzUIElement> owned = std::move(p->children_[std::size_t(i)]);
    p->children_.erase(p->children_.begin() + i);
    el.parent_ = nullptr;
    return owned;
}

// Takes ownership and appends. The returned pointer survives later growth of the vector, because
// only the owning pointers move and not the elements.
qzUIElement* qzUIElement::AddElement(std::unique_ptr<qzUIElement> el) {
    if (!el)
        return nullptr;
    el->parent_ = this;
    children_.push_back(std::move(el));
    return children_.back().get();
}

// Moves an element here from its present parent. It refuses a present child and anything that
// would close a cycle. An element without a parent is refused too, since there is no owning
// pointer to take over.
bool qzUIElement::AddElement(qzUIElement& el) {
    if (GetElementIndex(el) >= 0 || el.IsSelfOrAncestorOf(*this))
        return false;
    std::unique_ptr<qzUIElement> owned = detach(el);
    return owned && AddElement(std::move(owned));
}

std::unique_ptr<qzUIElement> qzUIElement::RemoveElement(qzUIElement& el) {
    return el.parent_ == this ? detach(el) : nullptr;
}

bool qzUIElement::InsertAt(int idx, qzUIElement& el) {
    const int a = GetElementIndex(el);
    if (a >= 0) {
        if (idx == a)
            return false;
        std::unique_ptr<qzUIElement> owned = std::move(children_[std::size_t(a)]);
        children_.erase(children_.begin() + a);
        const int to = idx < a ? a - 1 : idx;
        // The clamp uses the size after the removal: moving the first of three children to 9 puts
        // it at 2, the new end.
        children_.insert(children_.begin() + std::clamp(to, 0, int(children_.size())), std::move(owned));
        return true;
    }
    if (el.IsSelfOrAncestorOf(*this))
        return false;
    std::unique_ptr<qzUIElement> owned = detach(el);
    return owned && InsertAt(idx, std::move(owned));
}

// Out-of-range positions are clamped, so a negative index inserts in front and one past the end
// appends.
qzUIElement* qzUIElement::InsertAt(int idx, std::unique_ptr<qzUIElement> el) {
    if (!el)
        return nullptr;
    el->parent_ = this;
    const auto at = children_.begin() + std::clamp(idx, 0, int(children_.size()));
    return children_.insert(at, std::move(el))->get();
}

// Compares addresses among the direct children only, and gives -1 for anything else, generated
// lines included.
int qzUIElement::GetElementIndex(const qzUIElement& el) const {
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == &el)
            return int(i);
    return -1;
}

// Searches down through owned children, while IsSelfOrAncestorOf climbs the parent links.
// Generated content is not in children_, so it is not found here.
bool qzUIElement::Exists(const qzUIElement& el) const {
    if (&el == this)
        return true;
    return std::any_of(children_.begin(), children_.end(), [&](const auto& c) { return c->Exists(el); });
}

bool qzUIElement::IsSelfOrAncestorOf(const qzUIElement& el) const {
    for (const qzUIElement* e = &el; e; e = e->parent_)
        if (e == this)
            return true;
    return false;
}

// A generated line already carries its number, as in "[0]__line". Other elements get their index
// in front, so equal names among siblings stay distinct as scene nodes: "[0]item", "[1]item".
std::string qzUIElement::GetName(int idx) const {
    return isContent_ ? name : "[" + std::to_string(idx) + "]" + name;
}

// x and y locate the content box relative to the content box of the parent, so the sum up to the
// root is the place in the document, with y growing downward.
void qzUIElement::GetPosition(int& outX, int& outY) const {
    outX = outY = 0;
    for (const qzUIElement* e = this; e; e = e->parent_) {
        outX += e->x;
        outY += e->y;
    }
}

bool qzUIElement::IsEmptyContent() const {
    if (contentType == ContentType::Text || contentType == ContentType::Markdown)
        return text.empty();
    return !image;
}

// Copies the authored data and the subtree, but neither computed values nor lines. The copy has no
// parent and needs a layout pass before its sizes mean anything.
std::unique_ptr<qzUIElement> qzUIElement::Clone() const {
    auto c = std::make_unique<qzUIElement>();
    c->name = name;
    c->id = id;
    c->text = text;
    c->image = image;
    c->contentType = contentType;
    c->style = style.Clone();
    for (const auto& child : children_)
        c->AddElement(child->Clone());
    return c;
}

// Copies the resolved values, leaving out text, image, name and style. Generated lines get their
// look only from here, so a new computed field has to be added to this list to reach them.
void qzUIElement::CloneComputedStyle(const qzUIElement& el) {
    x = el.x;
    y = el.y;
    width = el.width;
    height = el.height;
    minWidth = el.minWidth;
    maxWidth = el.maxWidth;
    minHeight = el.minHeight;
    maxHeight = el.maxHeight;
    marginLeft = el.marginLeft;
    marginRight = el.marginRight;
    marginTop = el.marginTop;
    marginBottom = el.marginBottom;
    borderSizeLeft = el.borderSizeLeft;
    borderSizeRight = el.borderSizeRight;
    borderSizeTop = el.borderSizeTop;
    borderSizeBottom = el.borderSizeBottom;
    paddingLeft = el.paddingLeft;
    paddingRight = el.paddingRight;
    paddingTop = el.paddingTop;
    paddingBottom = el.paddingBottom;
    borderImage = el.borderImage;
    borderColor = el.borderColor;
    backgroundImage = el.backgroundImage;
    backgroundColor = el.backgroundColor;
    font = el.font;
    fontSize = el.fontSize;
    contentColor = el.contentColor;
    wrap = el.wrap;
    horizontalAlign = el.horizontalAlign;
    verticalAlign = el.verticalAlign;
    letterSpacing = el.letterSpacing;
    wordSpacing = el.wordSpacing;
    lineHeight = el.lineHeight;
    display = el.display;
}

// ---------------------------------------------------------------- sizes

int qzUIElement::horizontalExtras() const {
    return marginLeft + marginRight + borderSizeLeft + borderSizeRight + paddingLeft + paddingRight;
}

int qzUIElement::verticalExtras() const {
    return marginTop + marginBottom + borderSizeTop + borderSizeBottom + paddingTop + paddingBottom;
}

// The height an element claims in its line. An inline box claims only its line height or image
// height, so its vertical margins, borders and padding do not push lines apart.
int qzUIElement::GetLineHeight() const {
    if (display != Display::Inline)
        return GetTotalHeight();
    return contentType == ContentType::Text ? lineHeight : height;
}

// ---------------------------------------------------------------- layout

void qzUIElement::Layout_PreProcess() {
    hasPushHeightChild = false;
    isContent_ = false;
    isFirstLine_ = false;
    // The display is needed before the element's own layout: the parent's flow loop reads it to
    // choose between block and inline handling.
    display = style.display;
    for (const auto& c : children_)
        c->Layout_PreProcess();
}

void qzUIElement::ComputeContentBox(int px, int py, int W, int H) {
    // This comes first, because the limits, margins, borders and padding used below are computed
    // values.
    style.Compute(*this, px, py, W, H);

    switch (style.width.type) {
    case PushType::Length:
        width = int(style.width.val());
        break;
    case PushType::Percentage:
        // A percentage is taken of the whole W and rounded down, with the extras added outside it:
        // 33.3% of 100 is 33.
        width = int(std::floor(style.width.val() / 100.0f * float(W)));
        break;
    default: // Auto and Push
        // The extras come out of the available width, so the outer box fits exactly: W 300 with
        // margins of 10 on both sides gives 280.
        width = std::max(W - horizontalExtras(), 0);
    }
    width = std::min(std::max(width, minWidth), maxWidth);

    switch (style.height.type) {
    case PushType::Length:
        height = int(style.height.val());
        break;
    case PushType::Percentage:
        height = int(std::floor(style.height.val() / 100.0f * float(H)));
        break;
    case PushType::Push:
        height = std::max(H - verticalExtras(), 0);
        break;
    default: // Auto: the lines give it
        height = 0;
    }
    height = std::min(std::max(height, minHeight), maxHeight);

    // The position is that of the content box, past margin, border and padding. Code that needs
    // the border box has to subtract padding and border again.
    x = px + marginLeft + borderSizeLeft + paddingLeft;
    y = py + marginTop + borderSizeTop + paddingTop;
}

void qzUIElement::AddContentToNormalFlow() {
    // The flow holds raw pointers into the old inline content and its lines, so it is emptied
    // before inlineContent_ is replaced further down.
    normalFlows_.clear();
    auto content = std::make_unique<qzUIElement>();
    content->name = "__inline_content";
    content->id = id;
    content->text = text;
    content->image = image;
    content->contentType = contentType;
    const float w = style.width.type == PushType::Auto ? style.width.val() : float(width);
    const float h = style.height.type == PushType::Auto ? style.height.val() : float(height);
    content->style = style.InlineContent(w, h);
    // The size is already resolved. Passing it on as a length keeps a percentage from applying
    // twice: 50% of 200 is 100, and 50% of that would be 50.
    if (content->style.width.type != PushType::Auto)
        content->style.width = qzCSS_size_push(PushType::Length, float(width));
    if (content->style.height.type != PushType::Auto)
        content->style.height = qzCSS_size_push(PushType::Length, float(height));
    content->parent_ = parent_; // inherits exactly as this element does
    content->Layout_PreProcess();
    inlineContent_ = std::move(content);
    // The element's own text or image comes before its children in the flow, and so is the first
    // thing placed.
    normalFlows_.push_back(inlineContent_.get());
    for (const auto& c : children_)
        normalFlows_.push_back(c.get());
}

// Makes line n as a generated element. contentLines_ owns it, normalFlows_ only points to it, and
// owner_ lets the alignment write a position back. The copied margins, borders and padding are
// those of the whole element, so text breaking trims them afterwards.
qzUIElement& qzUIElement::newContentLine(int n) {
    auto line = std::make_unique<qzUIElement>();
    line->CloneComputedStyle(*this);
    line->name = "[" + std::to_string(n) + "]__line";
    line->isContent_ = true;
    line->isFirstLine_ = n == 0;
    line->owner_ = this;
    line->parent_ = this;
    contentLines_.push_back(std::move(line));
    qzUIElement& el = *contentLines_.back();
    normalFlows_.push_back(&el);
    return el;
}

void qzUIElement::BreakInlineElement(int px, int py, int W, int) {
    // The pointers go before the lines they point to. Lines are built anew in each layout and
    // handed to the parent's flow by Layout.
    normalFlows_.clear();
    contentLines_.clear();
    int cx = px, cy = py;
    switch (contentType) {
    case ContentType::TextureInfo:
        if (const auto* region = dynamic_cast<const qzTextureInfo*>(image.get()))
            AddImageIntoElements(style.width.type == PushType::Auto ? region->width : width,
                                 style.height.type == PushType::Auto ? region->height : height, cx, cy);
        break;
    case ContentType::Texture2D:
        if (const auto* texture = dynamic_cast<const engine::Texture2D*>(image.get()))
            AddImageIntoElements(style.width.type == PushType::Auto ? texture->width() : width,
                                 style.height.type == PushType::Auto ? texture->height() : height, cx, cy);
        break;
    case ContentType::Text:
        BreakTextIntoElements(W, px, py);
        break;
    default: // Markdown is not laid out
        break;
    }
}

void qzUIElement::AddImageIntoElements(int w, int h, int& cx, int& cy) {
    qzUIElement& line = newContentLine(0);
    line.image = image;
    line.contentType = contentType;
    line.x = 0;
    line.y = cy;
    line.width = w;
    line.height = h;
    cx += w;
    cy += h;
}

// Breaks the text into one generated element per line. px is where the parent's current line ends,
// so the first line may be narrower than the rest. Without text or a usable font it makes no line.
void qzUIElement::BreakTextIntoElements(int W, int px, int py) {
    if (text.empty() || !font)
        return;
    qzFont measure;
    auto* bitmap = dynamic_cast<qzBitmapFont*>(font.get());
    auto* dynamic = dynamic_cast<engine::Font*>(font.get());
    if (bitmap) {
        measure.Set(bitmap);
    } else if (dynamic) {
        measure.Set(dynamic);
        measure.fontSize(fontSize);
        // The glyphs are requested at the final font size before any advance is read, since the
        // line breaking below depends on those advances.
        measure.RequestCharactersInTexture(text);
    } else {
        return;
    }
    // The height of the drawn glyph row, kept apart from lineHeight, the space the row claims.
    // AdjustLineElements centres one within the other.
    const int lineElementHeight = bitmap ? bitmap->lineHeight : fontSize;
    const qzTextUtility::WrapMode mode = wrapMode(wrap);
    const bool wrapWord = mode == qzTextUtility::WrapMode::Word || mode == qzTextUtility::WrapMode::PreWrap;
    // Word and None collapse runs of white space and line breaks, as white-space normal and nowrap of
    // style sheets do; Pre and PreWrap keep them.
    const bool collapse = mode == qzTextUtility::WrapMode::Word || mode == qzTextUtility::WrapMode::None;
    const int lead = marginLeft + borderSizeLeft + paddingLeft;
    // With W 300, px 100 and a lead of 10 the first line has 190, while every later line has the
    // full 300. The value can be negative when the parent's line is nearly full.
    const int firstWidth = W - px - lead;

    int index = 0;
    int n = 0;
    std::u16string builder;
    for (;;) {
        builder.clear();
        float endX = 0;
        int next = index;
        const float avail = float(n == 0 ? firstWidth : W);
        const bool more =
            qzTextUtility::CalcTextLine(endX, next, builder, text, index, avail, measure, wordSpacing,
                                        letterSpacing, wrapWord, collapse, collapse);
        // The first word did not fit and was cut off without a space. This can hold only for n =
        // 0, so the restart from the same index happens at most once.
        const bool emptyFirst =
            n == 0 && firstWidth < 0 && px > 0 && mode == qzTextUtility::WrapMode::Word &&
            std::none_of(builder.begin(), builder.end(), [](char16_t c) { return isWhiteSpace(c); });
        if (emptyFirst) {
            builder.clear(); // no room behind the inline start: the text begins on the next line
            next = index;
        }
        qzUIElement& line = newContentLine(n);
        // Line breaks end the line; the text sprite draws the line without them.
        while (!builder.empty() && isLineBreak(builder.back()))
            builder.pop_back();
        line.text = builder;
        line.contentType = ContentType::Text;
        line.y = py + n * lineHeight;
        line.height = lineElementHeight;
        // The width leaves out trailing spaces although the text keeps them, so centred and
        // right-aligned lines are placed by their visible glyphs.
        line.width = drawnWidth(builder, measure, letterSpacing, wordSpacing);
        // The left extras stay on the first line alone, so a margin or padding in front of inline
        // text appears once and not on every wrapped line.
        line.marginRight = line.borderSizeRight = line.paddingRight = 0;
        if (n > 0)
            line.marginLeft = line.borderSizeLeft = line.paddingLeft = 0;
        line.x = n == 0 ? lead : 0;
        ++n;
        // Every call takes at least one unit, so the text ends in a finite number of lines.
        if (emptyFirst)
            continue;
        // A break that ends the text produces no empty line after it, because next has then
        // reached the size.
        if (!more || next <= index || next >= int(text.size()))
            break;
        index = next;
    }
}

// First pass: sizes the box, fills the flow, and packs it into lines from left to right. Positions
// are provisional until AdjustLines, which needs the lines left here, distributes push heights and
// aligns. Inline elements only produce lines; the parent places them.
void qzUIElement::Layout(int px, int py, int W, int H) {
    ComputeContentBox(px, py, W, H);
    if (display == Display::Inline)
        BreakInlineElement(px, 0, W, H);
    else
        AddContentToNormalFlow();

    lines.clear();
    LineInfo line;
    line.name = "[0]" + name;
    int lineX = 0, lineY = 0, lineH = 0, widest = 0;

    // Stores the current line if it has elements. lineX, lineY and lineH are left for the caller
    // to advance, and lineH must be read after the call, because laying out push elements can
    // raise it.
    auto closeLine = [&] {
        if (line.count() > 0) {
            if (line.pushWidth)
                LayoutPushLineElements(line, lineY, width, height, lineH, widest);
            line.height = lineH;
            lines.push_back(std::move(line));
            line = LineInfo{};
            line.name = "[" + std::to_string(lines.size()) + "]" + name;
        }
        widest = std::max(widest, lineX);
    };

    // Walks by index because the flow grows during the loop: the lines of an inline element are
    // inserted behind it, which would invalidate iterators.
    for (std::size_t i = 0; i < normalFlows_.size(); ++i) {
        qzUIElement* el = normalFlows_[i];
        const bool inlineEl = el->display == Display::Inline;
        if (el->isContent_) {
            // The line was broken relative to its own element; here it gets its place in this
            // element's current line.
            el->x = lineX + el->marginLeft + el->borderSizeLeft + el->paddingLeft;
            el->y = lineY;
            // A line box without content takes no height, as in style sheets.
            if (el->IsEmptyContent())
                continue;
        } else {
            if (el->display == Display::Block) {
                // The open line is closed before the block is laid out, so that the block's y
                // already lies below it.
                closeLine();
                lineY += lineH;
                lineX = 0;
            }
            // The share of a push width is unknown until its line is complete. Computed against 0
            // it holds only its minimum width, and LayoutPushLineElements lays it out when the
            // line closes.
            if (inlineEl || el->style.width.type != PushType::Push)
                el->Layout(lineX, lineY, width, height);
            else
                el->ComputeContentBox(lineX, lineY, 0, 0);
        }

        if (!el->isContent_ && el->display == Display::Block) {
            LineInfo block;
            block.name = line.name;
            block.height = el->GetLineHeight();
            block.Add(el);
            block.pushWidth = el->style.width.type == PushType::Push;
            block.pushHeight = el->style.height.type == PushType::Push;
            // A block takes a line of its own and is marked so that AdjustLines does not apply
            // text alignment to it.
            block.isBlock = true;
            if (block.pushHeight)
                hasPushHeightChild = true;
            widest = std::max(widest, el->GetTotalWidth());
            lines.push_back(std::move(block));
            line = LineInfo{};
            line.name = "[" + std::to_string(lines.size()) + "]" + name;
            lineH = 0;
            lineY += lines.back().height;
            lineX = 0;
            continue;
        }

        if (inlineEl && !el->isContent_) {
            // The inline element itself takes no room. Its lines follow it in the flow and are
            // placed by the next rounds of the loop, while the element keeps owning them.
            normalFlows_.insert(normalFlows_.begin() + std::ptrdiff_t(i) + 1, el->normalFlows_.begin(),
                                el->normalFlows_.end());
            continue;
        }

        bool startLine = false;
        const bool preFlow = wrap == qzCSS_wrap::Pre || wrap == qzCSS_wrap::PreWrap;
        // Every text line after the first begins a new line here as well, because
        // BreakTextIntoElements has already decided the break.
        if (el->isContent_ && (!el->isFirstLine_ || el->wrap != qzCSS_wrap::Normal || preFlow)) {
            startLine = true;
        } else if ((el->isContent_ && el->wrap == qzCSS_wrap::Normal) ||
                   (el->display == Display::InlineBlock &&
                    (wrap == qzCSS_wrap::Normal || wrap == qzCSS_wrap::PreWrap))) {
            // At width 300, an element 80 wide behind 250 wraps, since 330 exceeds 300. An element
            // wider than the box stays on an empty line, as wrapping would gain nothing.
            startLine = line.count() > 0 && lineX + el->GetTotalWidth() > width;
        }
        if (startLine) {
            closeLine();
            const int g = lineH;
            // The element was placed for the old line, so it is shifted rather than laid out
            // again: left by the width used there, and down by that line's height.
            el->x -= lineX;
            el->y += g;
            lineY += g;
            lineX = 0;
            lineH = 0;
        }

        lineH = std::max(lineH, el->GetLineHeight());
        line.Add(el);
        lineX += el->GetTotalWidth();
        if (!inlineEl) {
            if (el->style.width.type == PushType::Push)
                line.pushWidth = true;
            if (el->style.height.type == PushType::Push) {
                line.pushHeight = true;
                hasPushHeightChild = true;
            }
        }
    }
    if (!normalFlows_.empty()) {
        closeLine();
        lineY += lineH;
    }

    // An auto height is known only now, as the sum of the line heights. Until here the children
    // saw the provisional height from ComputeContentBox.
    if (style.height.type == PushType::Auto)
        height = clampLimits(lineY, minHeight, maxHeight);
    if (display == Display::Inline) {
        // With several lines the later ones start at the parent's left edge, so the offset px of
        // the first line is dropped from x.
        if (normalFlows_.size() > 1)
            x = marginLeft + paddingLeft + borderSizeLeft;
        else
            width = widest - horizontalExtras();
        // Takes back the top extras added by ComputeContentBox, so that padding or a border on
        // inline text does not move it down.
        y -= marginTop + paddingTop + borderSizeTop;
    } else if (style.width.type == PushType::Auto) {
        // Auto width shrinks to the widest line but never exceeds the available width.
        // AdjustBlockElement widens text blocks again.
        width = clampLimits(std::min(widest, width), minWidth, maxWidth);
    }
}

// Shares the free width of a line equally among its push elements and then sets every x anew,
// because all elements behind a push element move. With W 300 and one fixed element of 100, two
// push elements without extras get 100 each.
void qzUIElement::LayoutPushLineElements(LineInfo& line, int py, int W, int H, int& lineH, int& widest) {
    const int free = W - line.width();
    if (free <= 0)
        return;
    const auto isPush = [](const qzUIElement* el) {
        return el->display != Display::Inline && el->style.width.type == PushType::Push;
    };
    const int n = int(std::count_if(line.elements.begin(), line.elements.end(), isPush));
    if (n == 0)
        return;
    int s = 0;
    for (qzUIElement* el : line.elements) {
        if (!isPush(el)) {
            el->x = s + el->marginLeft + el->borderSizeLeft + el->paddingLeft;
        } else {
            // The element's extras are added because ComputeContentBox subtracts them again,
            // leaving exactly the share as content width. The division rounds down, so up to n - 1
            // units stay unused.
            el->Layout(s, py, free / n + el->horizontalExtras(), H);
            lineH = std::max(lineH, el->GetLineHeight());
        }
        s += el->GetTotalWidth();
    }
    // The line now counts as filling the box, which keeps an auto width from shrinking below it.
    widest = std::max(widest, W);
}

void qzUIElement::AdjustBlockElement(int W, int) {
    using MarginType = qzCSS_size::Type;
    const bool autoLeft = style.marginLeft.type == MarginType::Auto;
    const bool autoRight = style.marginRight.type == MarginType::Auto;
    const int sides = borderSizeLeft + borderSizeRight + paddingLeft + paddingRight;
    if (style.width.type != PushType::Auto || contentType != ContentType::Text) {
        if (autoLeft || autoRight) {
            // What is left for the margins. Width 200 without borders or padding in W 400 leaves
            // 200, so two auto margins get 100 each and centre the block.
            int free = W - width - sides;
            if (autoLeft && autoRight) {
                free = std::max(free, 0);
                marginLeft = marginRight = free / 2;
            } else if (autoLeft) {
                marginLeft = std::max(free - marginRight, 0);
            } else {
                marginRight = std::max(free - marginLeft, 0);
            }
            x = marginLeft + borderSizeLeft + paddingLeft;
        }
    } else {
        // A text block of auto width takes the full width again, after Layout had shrunk it to its
        // lines; alignment needs that room.
        width = clampLimits(std::max(W - horizontalExtras(), 0), minWidth, maxWidth);
    }
    // A right margin that is not auto absorbs the rest, so the outer width fills W: width 200 and
    // left margin 20 in W 400 give 180.
    if (!autoRight)
        marginRight = std::max(W - width - sides - marginLeft, 0);
}

void qzUIElement::AdjustLineElements(const LineInfo& line, int W) {
    const int room = std::max(W - line.width(), 0);
    int offset = 0;
    // A push line has already distributed its free width, so it is not shifted.
    if (!line.pushWidth) {
        if (horizontalAlign == qzCSS_horizontal_align::Right)
            offset = room;
        else if (horizontalAlign == qzCSS_horizontal_align::Center)
            offset = room / 2;
    }
    // Declared outside the loop on purpose: an element with another alignment value reuses the
    // offset of its left neighbour, or 0 at the start of the line.
    int v = 0;
    for (qzUIElement* el : line.elements) {
        const int d = std::max(line.height - el->GetLineHeight(), 0);
        switch (el->verticalAlign) {
        case qzCSS_vertical_align::Top:
            v = 0;
            break;
        case qzCSS_vertical_align::Middle:
            v = d / 2;
            break;
        case qzCSS_vertical_align::Bottom:
            v = d;
            break;
        default: // keeps the previous element's offset
            break;
        }
        int dy = v;
        // Centres the glyph row in its line height: a line height of 30 with glyphs of 20 adds 5.
        if (el->isContent_)
            dy += std::max(el->GetLineHeight() - el->height, 0) / 2;
        el->x += offset;
        el->y += dy;
        // An inline element with a single line takes over the aligned position of that line; with
        // several lines there is no single position to report.
        if (el->isContent_ && el->isFirstLine_ && el->owner_ && el->owner_->normalFlows_.size() == 1) {
            el->owner_->x = el->x;
            el->owner_->y = el->y;
        }
    }
}

// Second pass, run after Layout from the parent down. The order matters: the block width comes
// first, push heights next, and alignment last, as it uses the final width and line heights.
void qzUIElement::AdjustLines(int W, int H) {
    if (display == Display::Block)
        AdjustBlockElement(W, H);

    if (hasPushHeightChild) {
        const int free = std::max(H - GetTotalHeight(), 0);
        const int pushLines =
            int(std::count_if(lines.begin(), lines.end(), [](const LineInfo& l) { return l.pushHeight; }));
        if (free > 0 && pushLines > 0) {
            // With H 500, an outer height of 200 and two push lines, each gets 150.
            const int share = free / pushLines;
            int t = 0;
            for (LineInfo& l : lines) {
                int newHeight = l.height;
                for (qzUIElement* el : l.elements) {
                    if (el->display != Display::Inline) {
                        if (el->style.height.type == PushType::Push) {
                            el->height = share;
                            newHeight = std::max(newHeight, share + el->verticalExtras());
                        }
                        // Lines above may have grown, so every element is stacked again from the
                        // running top t, not only the push ones.
                        el->y = t + el->marginTop + el->borderSizeTop + el->paddingTop;
                    } else {
                        el->y = t;
                    }
                }
                if (l.pushHeight)
                    l.height = newHeight;
                t += l.height;
            }
            height = t;
        }
    }

    for (const LineInfo& l : lines)
        if (!l.isBlock)
            AdjustLineElements(l, width);
    // The lines serve one pass only. Another AdjustLines needs a new Layout before it.
    lines.clear();

    // Children are adjusted against the final size of this element. Inline ones are passed over,
    // as their lines were aligned above as part of this flow.
    for (qzUIElement* el : normalFlows_)
        if (el->display != Display::Inline)
            el->AdjustLines(width, height);
}

} // namespace qz2D
