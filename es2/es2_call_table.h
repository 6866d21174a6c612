#pragma once
// Preprocessor tools that turn the rows of es2_calls.def into code. A row's
// parameter column is a sequence of tuples, (name, type[, mark[, label]]),
// walked by a pair of macros that call each other, one tuple at a time.

#define QV_ES2_CAT(a, b) QV_ES2_CAT_I(a, b)
#define QV_ES2_CAT_I(a, b) a##b

// Expands the rest only for the row of an id's first record version, which
// names the host entry point (the later layouts of the draws share it). A
// row with a new version number needs its line here.
#define QV_ES2_IF_FIRST_VERSION(ver, ...) QV_ES2_CAT(QV_ES2_IF_FIRST_VERSION_, ver)(__VA_ARGS__)
#define QV_ES2_IF_FIRST_VERSION_1(...) __VA_ARGS__
#define QV_ES2_IF_FIRST_VERSION_7(...)
#define QV_ES2_IF_FIRST_VERSION_14(...)

// A tuple's mark (ARG when none) and its listed name (the member name when
// none).
#define QV_ES2_GET0(a, ...) a
#define QV_ES2_GET1(a, b, ...) b
#define QV_ES2_MARK(name, type, ...) QV_ES2_GET0(__VA_ARGS__ __VA_OPT__(, ) ARG)
#define QV_ES2_LABEL(name, type, ...) QV_ES2_GET1(__VA_ARGS__, #name, #name)

// Pastes _END to the last token of a walk, which ends it; the walked text
// may hold commas, hence the variadic form.
#define QV_ES2_SEQ_END(...) QV_ES2_SEQ_END_I(__VA_ARGS__)
#define QV_ES2_SEQ_END_I(...) __VA_ARGS__##_END

// One walker per use: QV_ES2_EACH_<use>(params) applies QV_ES2_<use>_ONE to
// every tuple of params.
#define QV_ES2_EACH_MEMBER(params) QV_ES2_SEQ_END(QV_ES2_MEMBER_A params)
#define QV_ES2_MEMBER_A(...) QV_ES2_MEMBER_ONE(__VA_ARGS__) QV_ES2_MEMBER_B
#define QV_ES2_MEMBER_B(...) QV_ES2_MEMBER_ONE(__VA_ARGS__) QV_ES2_MEMBER_A
#define QV_ES2_MEMBER_A_END
#define QV_ES2_MEMBER_B_END

#define QV_ES2_EACH_READ(params) QV_ES2_SEQ_END(QV_ES2_READ_A params)
#define QV_ES2_READ_A(...) QV_ES2_READ_ONE(__VA_ARGS__) QV_ES2_READ_B
#define QV_ES2_READ_B(...) QV_ES2_READ_ONE(__VA_ARGS__) QV_ES2_READ_A
#define QV_ES2_READ_A_END
#define QV_ES2_READ_B_END

#define QV_ES2_EACH_LIST(params) QV_ES2_SEQ_END(QV_ES2_LIST_A params)
#define QV_ES2_LIST_A(...) QV_ES2_LIST_ONE(__VA_ARGS__) QV_ES2_LIST_B
#define QV_ES2_LIST_B(...) QV_ES2_LIST_ONE(__VA_ARGS__) QV_ES2_LIST_A
#define QV_ES2_LIST_A_END
#define QV_ES2_LIST_B_END

#define QV_ES2_MEMBER_ONE(name, type, ...) type m_##name;
#define QV_ES2_READ_ONE(name, type, ...) m_##name.Read(*trace);
#define QV_ES2_LIST_ONE(name, type, ...) \
  QV_ES2_CAT(QV_ES2_LIST_, QV_ES2_MARK(name, type, __VA_ARGS__))(QV_ES2_LABEL(name, type, __VA_ARGS__), m_##name)
#define QV_ES2_LIST_ARG(label, member) visitor->AddParameter(label, &member, 0);
#define QV_ES2_LIST_DATA(label, member) \
  if (withData) visitor->AddParameter(label, &member, 1);
#define QV_ES2_LIST_HIDDEN(label, member)
