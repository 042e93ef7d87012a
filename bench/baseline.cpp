// The grade book done the plain C way, as the yardstick of the benchmark:
// scanf at the console, fscanf from out.txt into an array grown with
// realloc, printf and fprintf for every line. It answers menu choices 2
// (list), 3 (modify), 4 (look up) and 5 (band report) with the same bytes on
// standard output as the grade book when that output is not a terminal (the
// screen clearing then writes nothing, so it is left out here). Choices 0 and
// 1 only write the closing banner. The benchmark feeds it valid answers only.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "texts.h"

namespace {

struct student {
  int num;
  char name[32];
  float score;
  int time;
};

student* list = nullptr;
int k = 0;
int capacity = 0;

void put(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// Loads out.txt into list; false when it cannot be opened.
bool load() {
  k = 0;
  std::FILE* file = std::fopen("out.txt", "r");
  if (file == nullptr) return false;
  student s;
  while (std::fscanf(file, "%d%31s%f%d", &s.num, s.name, &s.score, &s.time) == 4) {
    if (k == capacity) {
      int grown = capacity == 0 ? 1024 : capacity * 2;
      void* bigger = std::realloc(list, sizeof(student) * static_cast<std::size_t>(grown));
      if (bigger == nullptr) {
        std::fputs("bench_baseline: out of memory\n", stderr);
        std::exit(1);
      }
      list = static_cast<student*>(bigger);
      capacity = grown;
    }
    list[k++] = s;
  }
  std::fclose(file);
  return true;
}

void output() {
  std::FILE* file = std::fopen("out.txt", "r");
  if (file == nullptr) put(texts::kCannotOpen);
  put(texts::kListHeading);
  if (file == nullptr) return;
  student s;
  while (std::fscanf(file, "%d%31s%f%d", &s.num, s.name, &s.score, &s.time) == 4) {
    std::printf("\t\t\t%d\t%s\t%.1f\t%d\n", s.num, s.name, s.score, s.time);
  }
  std::fclose(file);
}

// Finds the record asked for by way 1 (number) or 2 (name), after writing the
// matching prompt; null when there is none.
student* find(int way, std::string_view ask_num, std::string_view ask_name) {
  if (way == 1) {
    put(ask_num);
    int num = 0;
    if (std::scanf("%d", &num) != 1) return nullptr;
    for (int i = 0; i < k; ++i) {
      if (list[i].num == num) return &list[i];
    }
  } else if (way == 2) {
    put(ask_name);
    char name[32];
    if (std::scanf("%31s", name) != 1) return nullptr;
    for (int i = 0; i < k; ++i) {
      if (std::strcmp(list[i].name, name) == 0) return &list[i];
    }
  }
  return nullptr;
}

void modify() {
  if (!load()) {
    put(texts::kCannotOpen);
    return;
  }
  put(texts::kModifyWay);
  int way = 0;
  if (std::scanf("%d", &way) != 1) way = 0;
  student* hit = find(way, texts::kModifyAskNum, texts::kModifyAskName);
  if (hit == nullptr) {
    put(texts::kModifyNotFound);
    return;
  }
  put(texts::kModifyAskScore);
  if (std::scanf("%f", &hit->score) != 1) return;
  put(texts::kModifyAskTime);
  if (std::scanf("%d", &hit->time) != 1) return;
  std::FILE* file = std::fopen("out.dat", "w");
  if (file != nullptr) {
    for (int i = 0; i < k; ++i) {
      std::fprintf(file, "%d  %s  %.1f  %d\n", list[i].num, list[i].name, list[i].score,
                   list[i].time);
    }
    std::fclose(file);
  }
  put(texts::kModified);
}

void lookat() {
  if (!load()) {
    put(texts::kCannotOpen);
    return;
  }
  put(texts::kLookWay);
  int way = 0;
  if (std::scanf("%d", &way) != 1) way = 0;
  if (way != 1 && way != 2) return;
  student* hit = find(way, texts::kLookAskNum, texts::kLookAskName);
  if (hit == nullptr) {
    put(texts::kLookNotFound);
    return;
  }
  std::printf("%d%s%.1f%d\n", hit->num, hit->name, hit->score, hit->time);
}

void subsection() {
  if (!load()) {
    put(texts::kCannotOpen);
    return;
  }
  struct Band {
    float low;
    float high;  // exclusive; the top band has none
    bool top;
    std::string_view heading;
  };
  const Band bands[] = {{90.0f, 0.0f, true, texts::kBand90},
                        {80.0f, 90.0f, false, texts::kBand80},
                        {60.0f, 80.0f, false, texts::kBand60}};
  for (const Band& band : bands) {
    for (int i = 0; i < k; ++i) {
      float s = list[i].score;
      if (s >= band.low && (band.top || s < band.high)) {
        std::printf("\t\t\t%d%s%.1f%d\n\n\n", list[i].num, list[i].name, s, list[i].time);
        put(band.heading);
      }
    }
  }
  for (int i = 0; i < k; ++i) {
    if (list[i].score < 60.0f) {
      std::printf("\t\t\t%d%s%.1f%d\n\n\n", list[i].num, list[i].name, list[i].score, list[i].time);
      put(texts::kBandBelow60);
    }
  }
}

}  // namespace

int main() {
  put(texts::kMenu);
  int choice = 0;
  for (;;) {
    put(texts::kChoiceLine);
    put(texts::kChoicePrompt);
    if (std::scanf("%d", &choice) != 1) {
      choice = 0;
      break;
    }
    if (choice >= 0 && choice <= 5) break;
    put(texts::kInvalidChoice);
  }
  switch (choice) {
    case 2:
      output();
      break;
    case 3:
      modify();
      break;
    case 4:
      lookat();
      break;
    case 5:
      subsection();
      break;
    default:
      break;
  }
  put(texts::kBanner);
  std::free(list);
  return 0;
}
