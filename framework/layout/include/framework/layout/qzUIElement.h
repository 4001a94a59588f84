// qzUIElement.h — a node of a layout document: a box with a specified style, optional content (text or an
// image) and child elements, laid out in whole pixels with a flow model taken from style sheets.
//
// Flow: block elements stack vertically, inline-block elements and content lines flow horizontally and
// wrap into lines, inline elements splice their content lines into their parent's flow, and Push sizes
// share the space left on a line or in a column. A pass runs three stages over the root:
// Layout_PreProcess, Layout(0, 0, width, height), AdjustLines(width, height) (qzUILayoutInfo::Apply).
//
// Ownership: an element owns its children, the anonymous "__inline_content" element that carries its own
// content, and the content line elements "[n]__line" its text or image breaks into. normalFlows() points
// into those; it and every computed field are rebuilt by each pass, so pointers from normalFlows() hold
// until the next pass. Content line elements carry a copy of their owner's computed values and leave their
// style at the defaults, which nothing reads. Main thread only; a pass allocates (it is not per frame).
#pragma once

#include "framework/layout/qzUIStyle.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Types.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qz2D {

class qzUIElement {
public:
    enum class ContentType : std::int32_t { Text = 0, Markdown = 1, Texture2D = 2, TextureInfo = 3 };

    // One line of a flow, between Layout and AdjustLines.
    struct LineInfo {
        std::string name;
        int height = 0;
        std::vector<qzUIElement*> elements;
        bool isBlock = false;    // the line holds one block element
        bool pushWidth = false;  // the line holds an element with a Push width
        bool pushHeight = false; // the line holds an element with a Push height

        // The sum of the elements' total widths.
        int width() const;
        int count() const { return int(elements.size()); }
        void Add(qzUIElement* el) { elements.push_back(el); }
    };

    qzUIElement() = default;
    qzUIElement(const qzUIElement&) = delete;
    qzUIElement& operator=(const qzUIElement&) = delete;
    ~qzUIElement();

    // ---- tree
    std::span<const std::unique_ptr<qzUIElement>> children() const { return children_; }
    // Appends a new element and answers it; none (and nothing done) for a none element.
    qzUIElement* AddElement(std::unique_ptr<qzUIElement> el);
    // Moves an element of another tree position to the end of this one's children. Nothing (false) when el
    // is already a child, is this element or one of its ancestors, or has no parent owning it.
    bool AddElement(qzUIElement& el);
    // Takes el out of the children and hands it over with its parent cleared; none when it is not a child.
    std::unique_ptr<qzUIElement> RemoveElement(qzUIElement& el);
    // A child at index a moves: nothing when idx = a, to a − 1 when idx < a, to idx when idx > a. An element
    // of another parent is detached and inserted at idx (clamped to the children). False when nothing moved.
    bool InsertAt(int idx, qzUIElement& el);
    qzUIElement* InsertAt(int idx, std::unique_ptr<qzUIElement> el);
    int GetElementIndex(const qzUIElement& el) const;
    // el is this element or a descendant.
    bool Exists(const qzUIElement& el) const;
    // Walking up from el meets this element.
    bool IsSelfOrAncestorOf(const qzUIElement& el) const;
    // A content element's name, otherwise "[" + idx + "]" + name.
    std::string GetName(int idx) const;
    // The sums of x and of y over this element and its ancestors.
    void GetPosition(int& outX, int& outY) const;
    // Text and Markdown: the text is empty; images: there is none.
    bool IsEmptyContent() const;
    // Name, id, text, image, content type, the style and clones of every child, in order.
    std::unique_ptr<qzUIElement> Clone() const;
    // Copies position, size, limits, boxes, decorations, font and text settings and display from el.
    void CloneComputedStyle(const qzUIElement& el);
    void SetDirty() {}

    bool isContent() const { return isContent_; }
    bool isFirstLine() const { return isFirstLine_; }
    const std::vector<qzUIElement*>& normalFlows() const { return normalFlows_; }
    qzUIElement* parent() const { return parent_; }
    qzUIElement* owner() const { return owner_; }

    // ---- sizes
    int horizontalExtras() const;
    int verticalExtras() const;
    int GetTotalWidth() const { return width + horizontalExtras(); }
    int GetTotalHeight() const { return height + verticalExtras(); }
    int GetContentHeight() const { return height; }
    // The total height for a non-inline element; for an inline one its height when its content is not
    // text, else its line height.
    int GetLineHeight() const;

    // ---- layout
    void Layout_PreProcess();
    void ComputeContentBox(int x, int y, int width, int height);
    void Layout(int x, int y, int width, int height);
    void AdjustLines(int width, int height);

    // ---- authored
    std::string name = "New Element";
    std::string id = "el";
    qzUIStyle style;
    ContentType contentType = ContentType::Text;
    std::u16string text;
    engine::Ref<engine::EngineObject> image; // a qzTextureInfo or an engine::Texture2D

    // ---- computed
    int x = 0, y = 0; // content-box origin relative to the parent's content-box origin; y grows downward
    int width = 0, height = 0;
    int minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
    int marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
    int borderSizeLeft = 0, borderSizeRight = 0, borderSizeTop = 0, borderSizeBottom = 0;
    int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    engine::Ref<engine::EngineObject> borderImage;
    engine::Color borderColor{0, 0, 0, 0};
    engine::Ref<engine::EngineObject> backgroundImage;
    engine::Color backgroundColor{0, 0, 0, 0};
    engine::Ref<engine::EngineObject> font; // an engine::Font or a qzBitmapFont
    int fontSize = 0;
    engine::Color contentColor{0, 0, 0, 0};
    qzCSS_wrap wrap = qzCSS_wrap::Normal;
    qzCSS_horizontal_align horizontalAlign = qzCSS_horizontal_align::Left;
    qzCSS_vertical_align verticalAlign = qzCSS_vertical_align::Top;
    int letterSpacing = 0, wordSpacing = 0, lineHeight = 0;
    qzCSS_display display = qzCSS_display::Inline;
    bool hasPushHeightChild = false;

private:
    friend class qzUIStyle;

    void AddContentToNormalFlow();
    void BreakInlineElement(int x, int y, int width, int height);
    void BreakTextIntoElements(int width, int x, int y);
    void AddImageIntoElements(int w, int h, int& x, int& y);
    // Shares the free width of a line among its Push elements; raises lineH and widest.
    void LayoutPushLineElements(LineInfo& line, int y, int width, int height, int& lineH, int& widest);
    void AdjustBlockElement(int width, int height);
    void AdjustLineElements(const LineInfo& line, int width);
    qzUIElement& newContentLine(int n);
    // Detaches el from its owning parent and answers the ownership; none when no parent owns it.
    static std::unique_ptr<qzUIElement> detach(qzUIElement& el);

    std::vector<std::unique_ptr<qzUIElement>> children_;
    std::unique_ptr<qzUIElement> inlineContent_;             // "__inline_content" of a non-inline element
    std::vector<std::unique_ptr<qzUIElement>> contentLines_; // "[n]__line" of an inline element
    std::vector<qzUIElement*> normalFlows_;
    std::vector<LineInfo> lines;
    qzUIElement* parent_ = nullptr;
    qzUIElement* owner_ = nullptr;
    bool isContent_ = false;
    bool isFirstLine_ = false;
};

} // namespace qz2D
