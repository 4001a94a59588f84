// BubbleTypes.h — the states of the bubble field and of its bubbles, and the answers of a touch test.
#pragma once

// The field's state; only some have behaviour (GameProc.h).
enum class FIELD_STATUS {
    FIELD_NOUSE = 0,
    FIELD_WAIT = 1,
    FIELD_PLAYING = 2,
    FIELD_CHK_DELETE = 3,
    FIELD_CHK_DELETE2 = 4,
    FIELD_CHK_CHG = 5,
    FIELD_CHK_DROP = 6,
    FIELD_CHK_DROP2 = 7,
    FIELD_CHK_DOWN = 8,
    FIELD_CHK_CLEAR = 9,
    FIELD_SENDED = 10,
    FIELD_ADDLINE_INIT = 11,
    FIELD_ADDLINE = 12,
    FIELD_ADDLINEBLANK = 13,
    FIELD_SUB_LINE = 14,
    FIELD_WON = 15,
    FIELD_GAMEOVER = 16,
    FIELD_RESTART = 17,
    FIELD_STATUS_MAX = 18,
};

// What a flying bubble met this step.
enum class FIELD_TOUCH_STATUS {
    FIELD_NO_TOUCH = 0,
    FIELD_ATTACH = 1,
    FIELD_TOUCH_CEILING = 2, // never produced
    FIELD_TOUCH_LEFT = 3,
    FIELD_TOUCH_RIGHT = 4,
};

// A bubble's state; the ones in use are described in gBubble.h.
enum class BUBBLE_ST {
    BUBBLE_NEXT = 0,
    BUBBLE_SHOT_WAIT = 1,
    BUBBLE_SHOT_OK = 2,
    BUBBLE_MOVE = 3,
    BUBBLE_ALIGN = 4,
    BUBBLE_BUST = 5,
    BUBBLE_BLINK = 6,
    BUBBLE_CHANGE = 7,
    BUBBLE_BUST_RAINBOW = 8,
    BUBBLE_DROP = 9,
    BUBBLE_SEND = 10,
    BUBBLE_ADD = 11,
    BUBBLE_ADDITEM = 12,
    BUBBLE_SENDSTAR = 13,
    BUBBLE_GAMEOVER = 14,
};
