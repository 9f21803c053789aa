#!/usr/bin/env python3
"""Writes the break exercises, in English and French, as the C++ table the
break screen shows them from: app/features/break_reminder/domain/
break_exercise_texts.cc. The texts are ours; edit them here and run
`python3 tools/make_exercises.py` from the repository root."""
import subprocess

EXERCISES = [
    ("eyes", ("Palming", "Rub your hands warm and cup them over your closed eyes.",
              "Breathe slowly and let the darkness rest your eyes."),
     ("Les paumes sur les yeux", "Frottez vos mains pour les réchauffer, posez-les sur vos yeux fermés.",
      "Respirez lentement ; laissez le noir reposer vos yeux.")),
    ("eyes", ("Far and near", "Look at something far away, then at your fingertip.",
              "Go back and forth ten times, slowly."),
     ("Loin, près", "Regardez un point éloigné, puis le bout de votre doigt.",
      "Alternez dix fois, lentement.")),
    ("eyes", ("Eye circles", "Without moving your head, look up, right, down and left.",
              "Draw five slow circles each way."),
     ("Cercles des yeux", "Sans bouger la tête, regardez en haut, à droite, en bas, à gauche.",
      "Tracez cinq cercles lents dans chaque sens.")),
    ("neck", ("Neck tilt", "Tilt your head towards one shoulder and hold for ten seconds.",
              "Then the other side. Keep your shoulders low."),
     ("Inclinaison du cou", "Penchez la tête vers une épaule et tenez dix secondes.",
      "Puis de l’autre côté. Gardez les épaules basses.")),
    ("neck", ("Chin tuck", "Draw your chin straight back, as if making a double chin.",
              "Hold for five seconds and repeat five times."),
     ("Menton rentré", "Reculez le menton tout droit, comme pour faire un double menton.",
      "Tenez cinq secondes, cinq fois.")),
    ("shoulders", ("Shoulder rolls", "Lift your shoulders to your ears and roll them back and down.",
                   "Ten slow circles, then ten the other way."),
     ("Rotation des épaules", "Montez les épaules vers les oreilles, puis roulez-les en arrière et en bas.",
      "Dix cercles lents, puis dix dans l’autre sens.")),
    ("shoulders", ("Open the chest", "Clasp your hands behind your back and lift them gently.",
                   "Open your chest and breathe deeply three times."),
     ("Ouvrir la poitrine", "Joignez les mains derrière le dos et levez-les doucement.",
      "Ouvrez la poitrine et respirez profondément trois fois.")),
    ("wrists", ("Wrist stretch", "Hold one arm out, palm up, and pull the fingers gently down.",
                "Ten seconds each hand, then palm down."),
     ("Étirement des poignets", "Tendez un bras, paume vers le haut, tirez doucement les doigts vers le bas.",
      "Dix secondes par main, puis paume vers le bas.")),
    ("wrists", ("Open and close", "Make a fist, then spread your fingers as wide as you can.",
                "Ten times, with both hands."),
     ("Ouvrir, fermer", "Serrez le poing, puis écartez les doigts autant que possible.",
      "Dix fois, des deux mains.")),
    ("back", ("Seated twist", "Sit tall and turn your upper body to one side, a hand on the chair.",
              "Hold for ten seconds, then the other side."),
     ("Torsion assise", "Asseyez-vous droit et tournez le buste d’un côté, une main sur la chaise.",
      "Tenez dix secondes, puis de l’autre côté.")),
    ("back", ("Reach up", "Stretch both arms above your head, fingers laced, palms up.",
              "Grow tall for ten seconds, then lean gently to each side."),
     ("Grandir", "Tendez les deux bras au-dessus de la tête, doigts croisés, paumes en haut.",
      "Grandissez-vous dix secondes, puis penchez-vous doucement de chaque côté.")),
    ("standing", ("Stand up and walk", "Stand up and walk around the room, or fetch a glass of water.",
                  "Let your eyes rest on things far away."),
     ("Levez-vous, marchez", "Levez-vous et faites le tour de la pièce, ou allez boire un verre d’eau.",
      "Posez le regard sur des choses lointaines.")),
    ("standing", ("Calf raises", "Stand behind your chair and rise slowly onto your toes.",
                  "Lower slowly. Fifteen times."),
     ("Sur la pointe des pieds", "Debout derrière votre chaise, montez lentement sur la pointe des pieds.",
      "Redescendez lentement. Quinze fois.")),
]


def literal(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def french(text):
    # French puts a no-break space before ; : ! and ?
    for mark in ";:!?":
        text = text.replace(" " + mark, "\u00a0" + mark)
    return text


def main():
    lines = [
        "// Written by tools/make_exercises.py: edit the texts there, not here.",
        '#include "app/features/break_reminder/domain/break_exercises.h"',
        "",
        "namespace vimo {",
        "",
        "const std::vector<BreakExercise>& breakExercises() {",
        "  static const std::vector<BreakExercise> exercises{",
    ]
    for area, en, fr in EXERCISES:
        lines.append(f"      {{{literal(area)},")
        lines.append(f"       {{{literal(en[0])}, {literal(en[1])}, {literal(en[2])}}},")
        fr = [french(text) for text in fr]
        lines.append(f"       {{{literal(fr[0])}, {literal(fr[1])}, {literal(fr[2])}}}}},")
    lines += ["  };", "  return exercises;", "}", "", "}  // namespace vimo", ""]
    path = "app/features/break_reminder/domain/break_exercise_texts.cc"
    with open(path, "w") as out:
        out.write("\n".join(lines))
    subprocess.run(["clang-format", "-i", path], check=True)


if __name__ == "__main__":
    main()
