/*
 * Supplies the texts the screens show, by language. SetRes looks a language name up in kSets,
 * falls back to kEnglish, and assigns the chosen set's texts to the members of txtRes, so it can
 * be called again to switch language. The tables are constant data, and a txtRes takes its texts
 * from them field by field.
 */
#include "app/TxtRes.h"

#include <algorithm>

namespace {

// One language's texts, as pointers to string literals. The tables fill it by position, and since
// the fields share one type, two swapped entries still compile. A new field needs an entry at the
// same place in every table: one left out shifts the later texts and leaves the last pointer null.
struct TextSet {
    const char* language; // the engine's language name; English is the fallback
    const char *title, *start, *help, *helpdata, *end, *info, *ok, *cancel, *send, *result;
    const char *menu1, *menu2, *menu3, *myrank, *day, *month, *total, *more, *nickinfo;
    // info4 packs all the grades into one string with '/' between them; ResultData::GetGrade takes
    // it apart.
    const char *info1, *info2, *info3, *info4;
};

// Used by the English, German, Italian, Russian and Spanish sets, so an edit here shows in all
// five.
constexpr const char* kEnglishHelp = "Put your fingers on the screen, then lift them to see your result.";
// The Korean and Japanese sets state the same four figures and 5 seconds in their own words, so a
// change to these numbers has to be made there too.
constexpr const char* kEnglishIntro =
    "Welcome to the prediction test!\nPick one of the four figures within 5 seconds.";
// The position in this list is the score: 0 gives "Not a hint of foresight" and 20 gives "Perfect
// foresight", 21 grades in all. A grade must not contain a '/' itself. The literals join with
// nothing between them, so each line before the last has to end in '/', or two grades would merge
// and every later one would move down a score.
constexpr const char* kEnglishGrades =
    "Not a hint of foresight/A lucky guess now and then/Beginner's luck/Still warming up/"
    "A faint hunch/Getting the feel/Half awake/Sometimes right/A fair guesser/Better than a coin/"
    "A steady hand/Good instincts/Sharp eyes/A keen mind/Quite the seer/A true hunch/Strong foresight/"
    "Reads the future/Almost a prophet/A real prophet/Perfect foresight";

// Kept outside kSets, so asking for "English" finds no match there and arrives here by the same
// path as an unknown language.
constexpr TextSet kEnglish{"English",
                           "Zelvaran",
                           "START",
                           "HELP",
                           kEnglishHelp,
                           "QUIT",
                           " Info ",
                           "OK",
                           "Cancel",
                           "Send",
                           "RESULT",
                           "START",
                           "RANK",
                           "INFO",
                           "MY RANK IS ",
                           "DAY",
                           "MONTH",
                           "TOTAL",
                           "MORE",
                           "Please register your nickname.\nWords only.",
                           kEnglishIntro,
                           "Choose!",
                           "Done Test results.",
                           kEnglishGrades};

// Korean and Japanese have their own help, introduction and grades; the other four sets share the
// English constants for those. The translated grade lists must also keep 21 pieces in the same
// order, from lowest to highest score.
constexpr TextSet kSets[] = {
    {"Korean",
     "Zelvaran",
     "시작하기",
     "설명보기",
     "화면에 손가락을 올렸다가 떼면 결과가 나와요.",
     "종료하기",
     " 안내 ",
     "결정",
     "취소",
     "등록",
     "결과",
     "시작하기",
     "랭킹보기",
     "정보",
     "내 랭킹은 ",
     "하루",
     "한달",
     "전체",
     "더보기",
     "닉네임을 등록하세요.\n영단어만 가능합니다.",
     "예측 테스트에 오신 것을 환영해요!\n5초 안에 네 그림 중 하나를 고르세요.",
     "선택하세요.",
     "수고하셨습니다. 테스트 결과입니다.",
     "예감이 전혀 없어요/가끔 운이 좋아요/초보자의 행운/아직 몸풀기 중/희미한 예감/감이 오기 시작해요/"
     "반쯤 깨어 있어요/가끔 맞혀요/괜찮은 눈치/동전보다 나아요/안정된 감각/좋은 직감/날카로운 눈/"
     "예리한 마음/꽤 뛰어난 예언자/진짜 예감/강한 예지력/미래를 읽어요/거의 예언자/진정한 예언자/"
     "완벽한 예지력"},
    {"Japanese",
     "Zelvaran",
     "スタートする",
     "説明見る",
     "画面に指を置いて、はなすと結果が出ます。",
     "終了する",
     "案内",
     "決定",
     "キャンセル",
     "登録",
     "RESULT",
     "スタート",
     "ランキング",
     "インフォ",
     "私のランキングは、",
     "1日",
     "1月",
     "すべて",
     "もっと",
     "ニックネームを登録してください\n英単語のみ可能です。",
     "予知テストへようこそ！\n5秒以内に4つの絵から1つを選んでください。",
     "選択してください。",
     "お疲れ様でした。テストの結果です。",
     "予感はまったくなし/たまに運がいい/ビギナーズラック/まだ準備運動中/かすかな予感/感じがつかめてきた/"
     "半分目覚めた/ときどき当たる/なかなかの勘/コインより上/安定した感覚/よい直感/するどい目/"
     "さえた心/かなりの予言者/本物の予感/強い予知力/未来が読める/ほぼ予言者/真の予言者/完全な予知力"},
    {"German",
     "Zelvaran",
     "Erste Schritte",
     "mehr uber",
     kEnglishHelp,
     "zu beenden",
     "Information",
     "Entscheidung",
     "kundigen",
     "Einschreibung",
     "Folge",
     "Erste Schritte",
     "Listenansicht",
     "Information",
     "Mein Ranking",
     "Tag",
     "Monat",
     "voll",
     "mehr",
     "Bitte registrieren Sie Ihren Spitznamen.\nWorte nur.",
     kEnglishIntro,
     "Wahlen",
     "Erledigt Testergebnisse.",
     kEnglishGrades},
    {"Italian",
     "Zelvaran",
     "Guida introduttiva",
     "Maggiori informazioni su",
     kEnglishHelp,
     "Per terminare",
     "informazioni",
     "decisione",
     "annullare",
     "iscrizione",
     "risultato",
     "Guida introduttiva",
     "Elenco",
     "informazioni",
     "La mia classifica",
     "giorno",
     "mese",
     "completo",
     "di piu",
     "Si prega di registrare il proprio nickname. Parole \n solo.",
     kEnglishIntro,
     "Scegliere",
     "Fatto Risultati test.",
     kEnglishGrades},
    {"Russian",
     "Zelvaran",
     "начало",
     "Подробнее о",
     kEnglishHelp,
     "Для завершения",
     "информация",
     "решение",
     "отменить",
     "зачисление",
     "результат",
     "начало",
     "Список",
     "информация",
     "Мой рейтинг",
     "день",
     "месяц",
     "полный",
     "больше",
     "Пожалуйста, зарегистрируйтесь Ваш ник. \n только на словах.",
     kEnglishIntro,
     "Выбирать",
     "Сделанный Результаты теста.",
     kEnglishGrades},
    {"Spanish",
     "Zelvaran",
     "Komma igang",
     "mer om",
     kEnglishHelp,
     "for att avsluta",
     "Information",
     "beslut",
     "Avbryt",
     "inskrivning",
     "Resultat",
     "Komma igang",
     "listvy",
     "Information",
     "Min rankning",
     "dag",
     "manad",
     "Full",
     "mer",
     "Vanligen registrera ditt smeknamn. \n ord bara.",
     kEnglishIntro,
     "Elegir",
     "Hecho Resultados de la prueba.",
     kEnglishGrades},
};

// The list is built on the first call and shared by reference afterwards. Being local to the
// function, it is ready even for a txtRes constructed during static initialisation.
const std::vector<std::string>& englishVerdicts() {
    static const std::vector<std::string> lines{
        "All five get along like old friends.",    "Two of them share a secret.",
        "One of them is always left out.",         "They argue, but they care.",
        "A rivalry hides behind the smiles.",      "Someone here is in love.",
        "They would follow one leader anywhere.",  "Two of them cannot stand each other.",
        "A quiet one holds the group together.",   "They trust each other with anything.",
        "Everyone wants to be the boss.",          "An old quarrel still lingers.",
        "They laugh at the same jokes.",           "One of them knows more than they say.",
        "They drift apart, then find each other.", "A new friendship is just starting.",
        "Together they can do anything."};
    return lines;
}

} // namespace

// info5 is filled here and SetRes leaves it alone, so these lines stay English in every language.
txtRes::txtRes(std::string_view v) : info5(englishVerdicts()) {
    SetRes(v);
}

void txtRes::SetRes(std::string_view v) {
    // Comparing with a string_view compares the characters, not the pointers. The match is exact,
    // so "korean" finds nothing and ends up with English.
    const auto found = std::find_if(std::begin(kSets), std::end(kSets),
                                    [&](const TextSet& set) { return set.language == v; });
    const TextSet& s = found == std::end(kSets) ? kEnglish : *found;
    // Every field of TextSet except language has to be assigned in this block. One left out would
    // still show the previous language after a second SetRes.
    title = s.title, start = s.start, help = s.help, helpdata = s.helpdata, end = s.end, info = s.info;
    ok = s.ok, cancel = s.cancel, send = s.send, result = s.result;
    menu1 = s.menu1, menu2 = s.menu2, menu3 = s.menu3, myrank = s.myrank, day = s.day, month = s.month;
    total = s.total, more = s.more, nickinfo = s.nickinfo;
    info1 = s.info1, info2 = s.info2, info3 = s.info3, info4 = s.info4;
}

// These names can be passed to SetRes as they are. The list is shorter than kSets: German,
// Italian, Russian and Spanish can be set by name but are not offered here.
std::array<std::string, 3> txtRes::GetList() {
    return {"English", "Korean", "Japanese"};
}
