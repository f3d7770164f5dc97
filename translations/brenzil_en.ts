<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>platform</name>
    <message>
        <source>注意：画面の表示時刻（オンセット）は確認されていません。</source>
        <translation>Caution: the screens' onsets are not confirmed. </translation>
    </message>
    <message>
        <source>コンポジットマネージャー </source>
        <translation>The compositing manager </translation>
    </message>
    <message>
        <source> が、X サーバーの完了より後に画面を表示します。コンポジットを止めるか、コンポジットのないセッションで実行してください。</source>
        <translation> shows each frame after the X server has completed it. Turn the compositor off, or use a session without one.</translation>
    </message>
    <message>
        <source>X サーバーが Xwayland で、時刻は Wayland コンポジターのものです。X11 セッションにログインしてください。</source>
        <translation>The X server is Xwayland, whose stamps are the Wayland compositor's frame callbacks. Log into an X11 session.</translation>
    </message>
    <message>
        <source>この Wayland コンポジターは、画面に表示された時刻を知らせません。</source>
        <translation>This Wayland compositor gives no presentation feedback: nothing tells when the screen shows a frame.</translation>
    </message>
    <message>
        <source>Wayland コンポジターの時刻はハードウェアのものではありません。画面を直接動かすコンポジターで実行してください。</source>
        <translation>The Wayland compositor's stamps are not the display hardware's. Run on the compositor that drives the display itself.</translation>
    </message>
    <message>
        <source>Wayland コンポジターがフレームを表示しませんでした。</source>
        <translation>The Wayland compositor discarded the frames and showed none.</translation>
    </message>
    <message>
        <source>このグラフィックス装置は、画面に表示された時刻を知らせません。</source>
        <translation>This graphics device does not tell when the screen showed a frame.</translation>
    </message>
    <message>
        <source>実験ウィンドウを作成できません。</source>
        <translation>The experiment window cannot be created.</translation>
    </message>
    <message>
        <source>実験画面を表示できません（グラフィックスの初期化に失敗しました）。</source>
        <translation>The experiment screen cannot be shown (the graphics could not be initialised).</translation>
    </message>
    <message>
        <source>次の試行では画像を読み込めなかったため、代わりに黒い画像を表示しました。結果ファイルのこれらの試行の行は、その画面への反応です。
</source>
        <translation>These trials could not load a picture and showed a black picture in its place. Their lines in the results file are answers to that screen.
</translation>
    </message>
    <message>
        <source>
試行 </source>
        <translation>
Trial </translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>キーを押すと始まります。</source>
        <translation>Press Enter or Space to begin.</translation>
    </message>
    <message>
        <source>実験開始（パイロット）</source>
        <translation>Start of the experiment (pilot)</translation>
    </message>
    <message>
        <source>実験開始</source>
        <translation>Start of the experiment</translation>
    </message>
    <message>
        <source>前の実験のジャーナルが残っているため、新しい実験は始められません（上書きすると、その記録が失われます）。
フォルダ: </source>
        <translation>The journal of an earlier experiment is still here, so no new experiment can start (overwriting it would lose its records).
Folder: </translation>
    </message>
    <message>
        <source>このフォルダにはファイルを書き込めないため、実験を始められません:
</source>
        <translation>No files can be written in this folder, so the experiment cannot start:
</translation>
    </message>
    <message>
        <source>
書き込みができ、ディスクに空きのあるフォルダで起動し直してください。</source>
        <translation>
Start Brenzil again in a folder that can be written, on a disk with free space.</translation>
    </message>
    <message>
        <source>（ファイルがありません）</source>
        <translation> (missing)</translation>
    </message>
    <message>
        <source>（ファイルを読み込めません）</source>
        <translation> (cannot be read)</translation>
    </message>
    <message>
        <source>（JPEG として読めません）</source>
        <translation> (not a readable JPEG)</translation>
    </message>
    <message>
        <source>（CMYK の JPEG は使えません。RGB で保存し直してください）</source>
        <translation> (a CMYK JPEG cannot be used; save it again as RGB)</translation>
    </message>
    <message>
        <source>次の画像が使えないため、実験を始められません。
</source>
        <translation>These pictures cannot be used, so the experiment cannot start.
</translation>
    </message>
    <message>
        <source>前回の実験のジャーナルが壊れていて、読み取れませんでした。
</source>
        <translation>The journal of the last experiment is damaged and could not be read.
</translation>
    </message>
    <message>
        <source>データファイルを開くことができません</source>
        <translation>The data file cannot be opened</translation>
    </message>
    <message>
        <source>この実験の結果は、次のファイルに保存しました:
</source>
        <translation>The results of this experiment were saved in this file:
</translation>
    </message>
    <message>
        <source>この実験の結果は、どのファイルにも保存できませんでした。</source>
        <translation>The results of this experiment could not be saved in any file.</translation>
    </message>
    <message>
        <source>乱数初期値には、-2147483648 から 2147483647 までの整数を入力してください。</source>
        <translation>Enter a whole number from -2147483648 to 2147483647 as the random seed.</translation>
    </message>
    <message>
        <source>Subject ID に、シフトJIS で書けない文字が含まれています。別の文字で入力してください。</source>
        <translation>The Subject ID holds a character that Shift-JIS cannot write. Please use other characters.</translation>
    </message>
    <message>
        <source>Subject ID に「/」「\」「¥」は使えません。結果ファイルの名前になるためです。</source>
        <translation>A Subject ID cannot contain &quot;/&quot;, &quot;\&quot; or &quot;¥&quot;, because it becomes the name of the results file.</translation>
    </message>
    <message>
        <source>Subject ID に「,」(コンマ)は使えません。結果ファイルの列がずれるためです。</source>
        <translation>A Subject ID cannot contain a comma, because it would shift the columns of the results file.</translation>
    </message>
    <message>
        <source>Subject ID にタブなどの制御文字は使えません。</source>
        <translation>A Subject ID cannot contain a tab or any other control character.</translation>
    </message>
    <message>
        <source>Subject ID を「.」や「..」だけにすることはできません。</source>
        <translation>The Subject ID cannot be just &quot;.&quot; or &quot;..&quot;.</translation>
    </message>
    <message>
        <source>Subject ID が長すぎます。結果ファイルの名前にできるよう、短くしてください。</source>
        <translation>The Subject ID is too long. Please shorten it so that it can name the results file.</translation>
    </message>
    <message>
        <source>タイミングログを開くことができません</source>
        <translation>The timing log cannot be opened</translation>
    </message>
    <message>
        <source>この実験のタイミングログは、次のファイルに保存しました:
</source>
        <translation>The timing log of this experiment was saved in this file:
</translation>
    </message>
    <message>
        <source>この実験のタイミングログは、どのファイルにも保存できませんでした。</source>
        <translation>The timing log of this experiment could not be saved in any file.</translation>
    </message>
    <message>
        <source>トリガーポートを開けないため、実験を始められません。
ポート: </source>
        <translation>The trigger port cannot be opened, so the experiment cannot start.
Port: </translation>
    </message>
    <message>
        <source>

Vorlith.ini の trigger_port と trigger_ の設定を確かめてください（トリガーを使わないときは trigger_port を空にします）。</source>
        <translation>

Check trigger_port and the trigger_ settings in Vorlith.ini (without a trigger box, leave trigger_port empty).</translation>
    </message>
    <message>
        <source>
設定が範囲外です: </source>
        <translation>
A setting is out of range: </translation>
    </message>
    <message>
        <source>
理由: </source>
        <translation>
Reason: </translation>
    </message>
    <message>
        <source>そのデバイスがありません（接続と名前を確かめてください）</source>
        <translation>there is no such device (check the connection and the name)</translation>
    </message>
    <message>
        <source>開く許可がないか、ほかのプログラムが使っています（dialout グループへの参加が必要なことがあります）</source>
        <translation>no permission to open it, or another program uses it (the user may need to join the dialout group)</translation>
    </message>
    <message>
        <source>すでに開かれています</source>
        <translation>it is already open</translation>
    </message>
    <message>
        <source>この設定（ボーレートなど）を受け付けません</source>
        <translation>it does not accept these settings (the baud rate or others)</translation>
    </message>
    <message>
        <source>シリアルポートとして開けません（</source>
        <translation>it cannot be opened as a serial port (</translation>
    </message>
    <message>
        <source>）</source>
        <translation>)</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>乱数初期値</source>
        <translation>Random seed</translation>
    </message>
    <message>
        <source>このファイルは終了時にも上書きしません。直すか削除すると、次回から設定が保存されます。</source>
        <translation>Brenzil will not overwrite this file when it exits; once the file is corrected or deleted, settings are saved again from the next run.</translation>
    </message>
    <message>
        <source>設定ファイルを読み込めませんでした（読み取りの許可がない、ファイルではない、または読み取りエラー）:
</source>
        <translation>The settings file could not be read (no permission to read it, not a file, or a read error):
</translation>
    </message>
    <message>
        <source>

既定の設定で始めます。</source>
        <translation>

Brenzil starts with the default settings. </translation>
    </message>
    <message>
        <source>設定ファイルに、設定ではない内容（ゼロのバイト、または 1023 バイトを超える行）があります:
</source>
        <translation>The settings file holds something that is not a setting (a zero byte, or a line longer than 1023 bytes):
</translation>
    </message>
    <message>
        <source>

読み取れた設定だけを使います。</source>
        <translation>

Only the settings that could be read are used. </translation>
    </message>
    <message>
        <source>（1 以上のボーレート）</source>
        <translation> (a baud rate of 1 or more)</translation>
    </message>
    <message>
        <source>（1～255 のコード）</source>
        <translation> (a code from 1 to 255)</translation>
    </message>
    <message>
        <source>（0 以上のミリ秒）</source>
        <translation> (0 ms or more)</translation>
    </message>
    <message>
        <source>（</source>
        <translation> (</translation>
    </message>
    <message>
        <source>～</source>
        <translation> to </translation>
    </message>
    <message>
        <source>%1 が空です</source>
        <translation>%1 is empty</translation>
    </message>
    <message>
        <source>列が 5 つではありません（%1 列）</source>
        <translation>not 5 cells (%1)</translation>
    </message>
    <message>
        <source>種類「%1」は使えません（Critical、Filler、Practice のどれか）</source>
        <translation>unknown type &quot;%1&quot; (Critical, Filler or Practice)</translation>
    </message>
    <message>
        <source>Flagged と Other が同じ画像です</source>
        <translation>Flagged and Other are the same picture</translation>
    </message>
    <message>
        <source>FlaggedCategory と OtherCategory が同じです</source>
        <translation>FlaggedCategory and OtherCategory are the same</translation>
    </message>
    <message>
        <source>%1 行目と同じ組です</source>
        <translation>the same pair as line %1</translation>
    </message>
    <message>
        <source>Practice の組が多すぎます（%1 組まで）</source>
        <translation>too many Practice pairs (at most %1)</translation>
    </message>
    <message>
        <source>組が多すぎます（Critical と Filler で %1 組まで）</source>
        <translation>too many pairs (at most %1 Critical and Filler pairs)</translation>
    </message>
    <message>
        <source>Critical の行がありません（1 組は必要です）</source>
        <translation>no Critical row (at least one pair is needed)</translation>
    </message>
    <message>
        <source>%1 の行のカテゴリーが %2 行目と違います</source>
        <translation>the categories of this %1 row differ from line %2</translation>
    </message>
    <message>
        <source>UTF-8 でもシフトJIS でもありません</source>
        <translation>neither UTF-8 nor Shift-JIS text</translation>
    </message>
    <message>
        <source>見出しの行 Type,FlaggedCategory,Flagged,OtherCategory,Other がありません</source>
        <translation>the header Type,FlaggedCategory,Flagged,OtherCategory,Other is missing</translation>
    </message>
    <message>
        <source>ファイルがありません</source>
        <translation>the file is missing</translation>
    </message>
    <message>
        <source>ファイルを読み込めません</source>
        <translation>the file cannot be read</translation>
    </message>
    <message>
        <source>カタログファイルが使えないため、実験を始められません:
</source>
        <translation>The catalogue file cannot be used, so the experiment cannot start:
</translation>
    </message>
    <message>
        <source>%1 行目: </source>
        <translation>line %1: </translation>
    </message>
    <message>
        <source>設定ファイルを保存できませんでした。Subject ID と乱数初期値は、次回に引き継がれません:
</source>
        <translation>The settings file could not be saved. The Subject ID and the random seed will not be kept for next time:
</translation>
    </message>
    <message>
        <source>日付の付いたファイル名が、すべて使われています</source>
        <translation>every dated file name is taken</translation>
    </message>
    <message>
        <source>このフォルダでは、別の Brenzil が実行中です:
%s
そのプログラムが終わるまで、このプログラムはこのフォルダで実験の復元も新しい実験も行いません。</source>
        <translation>Another Brenzil is running in this folder:
%s
Until that program ends, this one neither recovers an experiment nor starts a new one in this folder.</translation>
    </message>
    <message>
        <source>前回、このファイルへの書き込みが途中で止まったあと、ファイルが別のプログラムに変更されていました。その内容を切り詰めないよう、ファイルはそのまま残し、この実験の行は日付の付いたファイルに保存します:
</source>
        <translation>Last time, writing to this file stopped part-way, and another program has changed the file since. So as not to cut its contents, the file is left as it is, and this experiment's lines are saved in a dated file:
</translation>
    </message>
    <message>
        <source>前回、このファイルへの書き込みが途中で止まりましたが、書きかけの行を取り除けませんでした。ファイルはそのまま残し、この実験の行は日付の付いたファイルに保存します:
</source>
        <translation>Last time, writing to this file stopped part-way, and the half-written lines could not be taken out. The file is left as it is, and this experiment's lines are saved in a dated file:
</translation>
    </message>
    <message>
        <source>消さずに、次のファイルとして残してあります:
</source>
        <translation>It was not deleted; it is kept as this file:
</translation>
    </message>
    <message>
        <source>別の名前にすることもできなかったため、そのまま残してあります:
</source>
        <translation>It could not be renamed either, so it stays where it is:
</translation>
    </message>
    <message>
        <source>Subject ID を入力してください。空や空白だけの ID は、結果ファイルの名前にできません。</source>
        <translation>Enter a Subject ID. An empty ID, or one of spaces only, cannot name the results file.</translation>
    </message>
    <message>
        <source>Subject ID の終わりを「-timing」「-pilot」「-practice」「-report」や「-日付-時刻」（-20261215-143005 など）にすることはできません。ほかの被験者のファイルと同じ名前になるためです。</source>
        <translation>A Subject ID cannot end in "-timing", "-pilot", "-practice", "-report" or "-date-time" (such as -20261215-143005): its files would have the names of another subject's.</translation>
    </message>
    <message>
        <source>
練習試行 </source>
        <translation>
Practice trial </translation>
    </message>
    <message>
        <source>練習はおしまいです。キーを押すと本番が始まります。</source>
        <translation>The practice is over. Press Enter or Space to start the real trials.</translation>
    </message>
    <message>
        <source>本番開始（パイロット）</source>
        <translation>Start of the real trials (pilot)</translation>
    </message>
    <message>
        <source>本番開始</source>
        <translation>Start of the real trials</translation>
    </message>
    <message>
        <source>練習試行に使う組がないため、実験を始められません（practice_trials = </source>
        <translation>There are no picture pairs to practise with, so the experiment cannot start (practice_trials = </translation>
    </message>
    <message>
        <source>）。カタログファイルに Practice か Filler の行を加えるか、Vorlith.ini の practice_trials を 0 にしてください:
</source>
        <translation>). Add Practice or Filler rows to the catalogue file, or set practice_trials in Vorlith.ini to 0:
</translation>
    </message>
    <message>
        <source>練習試行のファイルを開くことができません</source>
        <translation>The practice file cannot be opened</translation>
    </message>
    <message>
        <source>練習試行の結果は、次のファイルに保存しました:
</source>
        <translation>The practice trials were saved in this file:
</translation>
    </message>
    <message>
        <source>練習試行の結果は、どのファイルにも保存できませんでした。</source>
        <translation>The practice trials could not be saved in any file.</translation>
    </message>
    <message>
        <source>%1 = %2（%3～%4 ミリ秒）</source>
        <translation>%1 = %2 (a whole number of milliseconds from %3 to %4)</translation>
    </message>
    <message>
        <source>%1 = %2（%3～%4 試行）</source>
        <translation>%1 = %2 (a whole number of trials from %3 to %4)</translation>
    </message>
    <message>
        <source>%1 = %2（%3～%4 cm、または 0 で指定なし）</source>
        <translation>%1 = %2 (whole centimetres from %3 to %4, or 0 for none)</translation>
    </message>
    <message>
        <source>Vorlith.ini の次の設定が使えないため、実験を始められません:
%1</source>
        <translation>The experiment cannot start, because these settings in Vorlith.ini cannot be used:
%1</translation>
    </message>
    <message>
        <source>前回の実験のジャーナルに、結果ファイルに書けない内容（被験者 ID、結果ファイルの名前、画像やカテゴリーの名前、日付と時刻のどれか）がありました。そのため書き込まず、壊れたジャーナルとして扱います。
</source>
        <translation>The last experiment's journal holds something that cannot go into a results file (a subject ID, a results file's name, a picture's or category's name, or a date and time). Nothing was written from it; it is treated as a damaged journal.
</translation>
    </message>
    <message>
        <source>

ジャーナルの最新の記録が壊れていたため、一つ前の記録から復元しました。それによって失われた試行は %1 です。</source>
        <translation>

The journal's newest record was damaged, so the one before it was used, which lost %1 trial(s).</translation>
    </message>
    <message>
        <source>最大 1 試行</source>
        <translation>at most 1</translation>
    </message>
    <message>
        <source>前回の実験は終わる前に止まりました。ジャーナルから記録を復元しました。
被験者: %1
答えた試行: %2 / %3</source>
        <translation>The last experiment stopped before its end, and its records were restored from the journal.
Subject: %1
Trials answered: %2 / %3</translation>
    </message>
    <message>
        <source>前回の練習は終わる前に止まりました。答えた練習試行を、ジャーナルから練習試行のファイルに書き込みました。
被験者: %1
答えた練習試行: %2 / %3</source>
        <translation>The last practice stopped before its end, and the practice trials answered were written from the journal into the practice file.
Subject: %1
Practice trials answered: %2 / %3</translation>
    </message>
    <message>
        <source>
Esc で止めた試行: %1</source>
        <translation>
Trials ended by Esc: %1</translation>
    </message>
    <message>
        <source>
結果ファイル: %1</source>
        <translation>
Results file: %1</translation>
    </message>
    <message>
        <source>
タイミングログ: %1</source>
        <translation>
Timing log: %1</translation>
    </message>
    <message>
        <source>被験者 %1 の実験（答えた試行 %2 / %3）の結果は、ジャーナルに残してあります:
%4
次回の起動時、または次の実験を始めるときに、もう一度書き込みます。</source>
        <translation>The results of subject %1's experiment (%2 of %3 trials answered) stay in the journal:
%4
They are written again at the next start of Brenzil, or when the next experiment starts.</translation>
    </message>
    <message>
        <source>被験者 %1 の実験（答えた試行 %2 / %3）のタイミングログは、ジャーナルに残してあります:
%4
次回の起動時、または次の実験を始めるときに、もう一度書き込みます。</source>
        <translation>The timing log of subject %1's experiment (%2 of %3 trials answered) stays in the journal:
%4
It is written again at the next start of Brenzil, or when the next experiment starts.</translation>
    </message>
    <message>
        <source>被験者 %1 の実験（答えた試行 %2 / %3）の結果とタイミングログは、ジャーナルに残してあります:
%4
次回の起動時、または次の実験を始めるときに、もう一度書き込みます。</source>
        <translation>The results and the timing log of subject %1's experiment (%2 of %3 trials answered) stay in the journal:
%4
They are written again at the next start of Brenzil, or when the next experiment starts.</translation>
    </message>
    <message>
        <source>このフォルダでは、別の Brenzil が実験の試行を実行中です: %1
子どもの画面を覆わないよう、このプログラムはウィンドウを開かずに終わります。</source>
        <translation>Another Brenzil is running an experiment's trials in this folder: %1
So as not to cover the child's screen, this program ends without opening a window.</translation>
    </message>
    <message>
        <source>Subject ID の最初と最後に空白（全角の空白も）は使えません。空白の有無だけが違う ID が、別の被験者になるためです。</source>
        <translation>A Subject ID cannot begin or end with a blank (a full-width one included): IDs that differ only in blanks would be different subjects.</translation>
    </message>
    <message>
        <source>%1 が長すぎます（%2 バイト。%3 バイトまで）</source>
        <translation>%1 is too long (%2 bytes; at most %3)</translation>
    </message>
    <message>
        <source>
練習試行のファイル: %1</source>
        <translation>
Practice file: %1</translation>
    </message>
    <message>
        <source>（大きすぎます：ファイルが %1 MB を超えています）</source>
        <translation> (too large: the file is over %1 MB)</translation>
    </message>
    <message>
        <source>（大きすぎます：%1 × %2 ピクセル。幅 %3 × 高さ %4 ピクセルまでです）</source>
        <translation> (too large: %1 × %2 pixels, where a picture may be at most %3 pixels wide and %4 pixels high)</translation>
    </message>
    <message>
        <source>（小さすぎます：%1 × %2 ピクセル。幅・高さとも %3 ピクセル以上が必要です）</source>
        <translation> (too small: %1 × %2 pixels, where a picture must be at least %3 pixels wide and high)</translation>
    </message>
    <message>
        <source>（ファイルではなくフォルダです）</source>
        <translation> (a folder, not a picture file)</translation>
    </message>
    <message>
        <source>画像フォルダ %1 がないため、実験を始められません（%2 で仮の画像を作れます）。</source>
        <translation>The experiment cannot start because there is no picture folder %1 (the command %2 makes placeholder pictures in it).</translation>
    </message>
    <message>
        <source>ほか %1 個</source>
        <translation>and %1 more</translation>
    </message>
    <message>
        <source>課題: 組み込みのカタログ（重要な組 %1、フィラーの組 %2、%3 試行）</source>
        <translation>Study: the built-in catalogue (critical pairs: %1, filler pairs: %2, trials: %3)</translation>
    </message>
    <message>
        <source>課題: %1（重要な組 %2、フィラーの組 %3、%4 試行）</source>
        <translation>Study: %1 (critical pairs: %2, filler pairs: %3, trials: %4)</translation>
    </message>
    <message>
        <source>カテゴリー: %1 と %2（重要）</source>
        <translation>Categories: %1 against %2 (critical)</translation>
    </message>
    <message>
        <source>カテゴリー: %1 と %2（重要）、%3 と %4（フィラー）</source>
        <translation>Categories: %1 against %2 (critical), %3 against %4 (filler)</translation>
    </message>
    <message>
        <source>画像 %1 ミリ秒、空白 %2 ミリ秒、練習試行 %3</source>
        <translation>Pictures: %1 ms, blank: %2 ms, practice trials: %3</translation>
    </message>
    <message>
        <source>ファイルの保存先: %1</source>
        <translation>Files go to: %1</translation>
    </message>
    <message>
        <source>組み込みのカタログ</source>
        <translation>the built-in catalogue</translation>
    </message>
    <message>
        <source>Experiment → Start、または中央の文字のクリックで実験を始めます（課題: %1）</source>
        <translation>Experiment → Start, or a click on the text above, starts an experiment (study: %1)</translation>
    </message>
    <message>
        <source>この実験の並び順は、起動時に時計から取った乱数初期値 %1 で決まります。ここに入力した乱数初期値は、次に Brenzil を起動したあとの実験の並び順を決めます。</source>
        <translation>This experiment's order comes from the seed Brenzil took from the clock at start-up, %1. The seed typed here orders the experiments after the next start of Brenzil.</translation>
    </message>
    <message>
        <source>この実験の並び順は、起動時の乱数初期値 %1 で決まります。ここに入力した乱数初期値は、次に Brenzil を起動したあとの実験の並び順を決めます。</source>
        <translation>This experiment's order comes from the seed Brenzil started with, %1. The seed typed here orders the experiments after the next start of Brenzil.</translation>
    </message>
    <message>
        <source>結果ファイル %1 はまだありません。この実験で新しく作られます。</source>
        <translation>Results file %1 is new: this experiment makes it.</translation>
    </message>
    <message>
        <source>結果ファイル %1 はすでにあります。この実験はその後に追加されます。</source>
        <translation>Results file %1 is there already: this experiment will be appended to it.</translation>
    </message>
    <message>
        <source>結果ファイル %1 には、すでに実験が 1 回あります（%2 %3）。この実験はその後に追加されます。</source>
        <translation>Results file %1 already holds 1 experiment, of %2 %3: this one will be appended to it.</translation>
    </message>
    <message>
        <source>結果ファイル %1 には、すでに実験が %2 回あります（最後は %3 %4）。この実験はその後に追加されます。</source>
        <translation>Results file %1 already holds %2 experiments, the last of %3 %4: this one will be appended to it.</translation>
    </message>
    <message>
        <source>%1（%2 に書き込めませんでした）</source>
        <translation>%1 (%2 could not be written)</translation>
    </message>
    <message>
        <source>%1 は書き込めず、ジャーナルに残してあります</source>
        <translation>%1 could not be written and is kept in the journal</translation>
    </message>
    <message>
        <source>%1: 練習中に Esc で中止しました（本番の試行は行っていません）</source>
        <translation>%1: stopped with Esc during the practice, before any trial of the experiment</translation>
    </message>
    <message>
        <source>%1: 試行 %2（全 %3 試行）で Esc により中止、回答 %4 — %5</source>
        <translation>%1: stopped with Esc at trial %2 of %3, %4 answered — %5</translation>
    </message>
    <message>
        <source>%1: %2 試行、回答 %3 — %4</source>
        <translation>%1: %2 trials, %3 answered — %4</translation>
    </message>
    <message>
        <source>%1「%2」にコンマは使えません（結果ファイルの列がずれます）</source>
        <translation>%1 &quot;%2&quot; contains a comma, which would shift the columns of the results file</translation>
    </message>
    <message>
        <source>%1「%2」に「&quot;」は使えません（結果ファイルの列がずれます）</source>
        <translation>%1 &quot;%2&quot; contains a double quote, which would shift the columns of the results file</translation>
    </message>
    <message>
        <source>%1「%2」に制御文字は使えません</source>
        <translation>%1 &quot;%2&quot; contains a control character</translation>
    </message>
    <message>
        <source>%1「%2」に「/」「\」は使えません（stim フォルダの中の名前です）</source>
        <translation>%1 &quot;%2&quot; contains &quot;/&quot; or &quot;\&quot;, but it must name a file in the stim folder</translation>
    </message>
    <message>
        <source>%1「%2」は画像の名前になりません</source>
        <translation>%1 &quot;%2&quot; cannot be the name of a picture</translation>
    </message>
    <message>
        <source>%1「%2」はシフトJIS で書けない文字を含みます（結果ファイルはシフトJIS です）</source>
        <translation>%1 &quot;%2&quot; contains a character that Shift-JIS cannot write, and the results file is Shift-JIS</translation>
    </message>
    <message>
        <source>前回の実験のジャーナルに、このプログラムが書くことのない数値（試行の番号や種類、回答、反応時間、画面の間隔、時刻のどれか）がありました。そのため書き込まず、壊れたジャーナルとして扱います。
</source>
        <translation>The journal of the last experiment holds numbers this program never writes (a trial's number or type, an answer, a reaction time, an interval or a stamp). So nothing was written from it, and it is treated as a damaged journal.
</translation>
    </message>
    <message>
        <source>被験者 %1 の実験（答えた試行 %2 / %3）の結果を、ファイルにもジャーナルにも書き込めませんでした（ディスクがいっぱい、または書き込みのできないフォルダ）。
%4
答えはこのプログラムのメモリにあります。</source>
        <translation>The results of subject %1's experiment (%2 of %3 trials answered) could be written neither to their files nor to a journal (a full disk, or a folder that cannot be written):
%4
The answers are in this program's memory.</translation>
    </message>
    <message>
        <source>被験者 %1 の実験（答えた試行 %2 / %3）のタイミングログを、ファイルにもジャーナルにも書き込めませんでした（ディスクがいっぱい、または書き込みのできないフォルダ）。
%4
答えはこのプログラムのメモリにあります。</source>
        <translation>The timing log of subject %1's experiment (%2 of %3 trials answered) could be written neither to its file nor to a journal (a full disk, or a folder that cannot be written):
%4
The answers are in this program's memory.</translation>
    </message>
    <message>
        <source>被験者 %1 の実験（答えた試行 %2 / %3）の結果とタイミングログを、ファイルにもジャーナルにも書き込めませんでした（ディスクがいっぱい、または書き込みのできないフォルダ）。
%4
答えはこのプログラムのメモリにあります。</source>
        <translation>The results and the timing log of subject %1's experiment (%2 of %3 trials answered) could be written neither to their files nor to a journal (a full disk, or a folder that cannot be written):
%4
The answers are in this program's memory.</translation>
    </message>
    <message>
        <source>

空きを作ってから「再試行」を押すと、もう一度書き込みます。「キャンセル」のあとは、次の実験を始めるときと、このプログラムを終えるときに、もう一度書き込みます。</source>
        <translation>

Make room and press Retry to write them again. After Cancel, they are written again when the next experiment starts and when this program ends.</translation>
    </message>
    <message>
        <source>この実験の行はすべてファイルに書き込みましたが、ジャーナルを削除できませんでした:
%1
</source>
        <translation>Every line of this experiment is in its files, but the journal could not be removed:
%1
</translation>
    </message>
    <message>
        <source>次回の起動時に同じ行をもう一度書き込まないよう、書き込み済みであることを次のファイルに記録しました:
%1
ジャーナルは手で削除してください。</source>
        <translation>So that the next start does not write the same lines again, this file records that they are written:
%1
Please remove the journal by hand.</translation>
    </message>
    <message>
        <source>書き込み済みであることを記録する場所もありませんでした。次に Brenzil を起動する前に、ジャーナルを手で削除してください。そうしないと、同じ行がもう一度書き込まれます。</source>
        <translation>There was no place to record that they are written either. Remove the journal by hand before Brenzil starts again, or the same lines will be written a second time.</translation>
    </message>
    <message>
        <source>Subject ID に「&quot;」は使えません。結果ファイルを読むプログラムが、そこから先の列をひとつにまとめてしまうためです。</source>
        <translation>A Subject ID cannot contain &quot;, because a program reading the results file would merge the columns after it into one.</translation>
    </message>
    <message>
        <source>フォルダにジャーナルを書き込めなくなりました。ジャーナルは次の場所に書いています: %1</source>
        <translation>The folder no longer takes the journal. It is being written here: %1</translation>
    </message>
    <message>
        <source>ジャーナルをフォルダにも %1 にも書き込めません。答えはメモリにあり、実験の終わりにもう一度書き込みます。</source>
        <translation>The journal can be written neither in the folder nor in %1. The answers are in memory and are written again at the end of the experiment.</translation>
    </message>
    <message>
        <source>ジャーナルはまたフォルダに書き込めています。</source>
        <translation>The journal is being written in the folder again.</translation>
    </message>
    <message>
        <source>%1 と %2 は書き込めず、答えはメモリにあります（次の実験の前と終了時に、もう一度書き込みます）</source>
        <translation>%1 and %2 could not be written; the answers are in memory (written again before the next experiment and at exit)</translation>
    </message>
    <message>
        <source>%1（パイロット）</source>
        <translation>%1 (pilot)</translation>
    </message>
    <message>
        <source>%1: 練習中に %2 を受けて中止しました（本番の試行は行っていません）</source>
        <translation>%1: stopped by %2 during the practice (no trial of the experiment ran)</translation>
    </message>
    <message>
        <source>%1: 練習中にディスプレイとの接続が切れたため中止しました（本番の試行は行っていません）</source>
        <translation>%1: stopped during the practice because the display went away (no trial of the experiment ran)</translation>
    </message>
    <message>
        <source>%1: 試行 %2（全 %3 試行）で %6 を受けて中止、回答 %4 — %5</source>
        <translation>%1: stopped by %6 at trial %2 of %3, %4 answered — %5</translation>
    </message>
    <message>
        <source>%1: 試行 %2（全 %3 試行）でディスプレイとの接続が切れたため中止、回答 %4 — %5</source>
        <translation>%1: stopped at trial %2 of %3 because the display went away, %4 answered — %5</translation>
    </message>
    <message>
        <source>別のフォルダの実験のジャーナルが、次の場所に残っています:
%1
次のフォルダで Brenzil を起動すると、その行を結果ファイルに書き込みます:
%2</source>
        <translation>A journal of an experiment in another folder is kept here:
%1
Start Brenzil in this folder to write its lines into the results files:
%2</translation>
    </message>
    <message>
        <source>次の行は、ファイルにもジャーナルにも書き込めませんでした。ここからコピーしてください:</source>
        <translation>These lines could be written neither to their files nor to a journal. Copy them from here:</translation>
    </message>
    <message>
        <source>このディスプレイ（%1）では、別の Brenzil が実験の試行を実行中です。子どもの画面を覆わないよう、このプログラムはウィンドウを開かずに終わります。</source>
        <translation>Another Brenzil is running an experiment's trials on this display (%1). So as not to cover the child's screen, this program ends without opening a window.</translation>
    </message>
    <message>
        <source>デバイスではありません（通常のファイル、FIFO、フォルダなど）。シリアルポートのデバイス（/dev/ttyUSB0 など）を指定してください</source>
        <translation>it is no device (a plain file, a FIFO, a folder or the like); name a serial port's device, such as /dev/ttyUSB0</translation>
    </message>
    <message>
        <source>%1 はフォルダではないため、実験を始められません。これを別の名前にするか移してから、画像フォルダを作ってください（%2 で仮の画像を作れます）。</source>
        <translation>The experiment cannot start because %1 is not a folder. Rename or move it, then make the picture folder (the command %2 makes placeholder pictures in it).</translation>
    </message>
    <message>
        <source>マーカーのキー（S・E）は Xwayland に送られます。X のプログラムには届き、Wayland のプログラムには届きません。</source>
        <translation>The marker keys (S, E) go into Xwayland: X programs hear them, Wayland programs do not.</translation>
    </message>
    <message>
        <source>マーカーはトリガーポートからだけ出ます。この Wayland デスクトップでは、マーカーのキー（S・E）をほかのプログラムに送れません。</source>
        <translation>The markers go out on the trigger port only: on this Wayland desktop the marker keys (S, E) cannot reach other programs.</translation>
    </message>
    <message>
        <source>注意：マーカーは出ません。この Wayland デスクトップでは、マーカーのキー（S・E）をほかのプログラムに送れず、トリガーポートも設定されていません。記録と合わせるには、トリガーボックスをつないでください（説明書の「trigger port」を参照）。</source>
        <translation>Caution: no marker goes out. On this Wayland desktop the marker keys (S, E) cannot reach other programs, and no trigger port is set. To align a recording, connect a trigger box (see &quot;trigger port&quot; in the manual).</translation>
    </message>
</context>
</TS>
