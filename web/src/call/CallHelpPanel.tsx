import { AudioWaveform, Camera, Info, Keyboard, Mic } from "lucide-react";
import { memo, type ReactNode } from "react";

import { FoldingBox } from "@/call/Disclosure";
import { KeyHint } from "@/call/KeyHint";
import { isMacOS } from "@/core/getPlatform";

const TIPS = [
  " Use Auto-detect for hands-free operation during interviews.",
  " Use Manual mode when you need precise control over what gets transcribed.",
  " Quick Actions let you send follow-up prompts with one click.",
  " Use Screenshot to share your screen context with the AI for more relevant responses.",
];

function shortcuts(isVadMode: boolean): [name: string, key: string][] {
  return [
    ["Scroll down", "↓"],
    ["Scroll up", "↑"],
    ...(isVadMode
      ? []
      : ([
          ["Start/Stop", "Enter"],
          ["Start record", "Space"],
          ["Discard", "Esc"],
        ] as [string, string][])),
    ["Toggle view", `${isMacOS() ? "⌘" : "Ctrl"}+K`],
  ];
}

function HelpSection({ icon, title, children }: { icon: ReactNode; title: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-1.5">
      <span className="flex items-center gap-1.5 font-medium">
        {icon}
        {title}
      </span>
      {children}
    </div>
  );
}

/** How the call popover works: the current mode, its keys, the screenshot and a few tips. */
export const CallHelpPanel = memo(function CallHelpPanel({ isVadMode }: { isVadMode: boolean }) {
  return (
    <FoldingBox slot="call-help" icon={<Info />} title="Help & Keyboard Shortcuts">
      <div className="flex flex-col gap-3 text-xs">
        <div className="flex gap-2 rounded-lg bg-muted/60 p-2">
          {isVadMode ? <AudioWaveform className="size-4 shrink-0" /> : <Mic className="size-4 shrink-0" />}
          <div className="flex flex-col gap-0.5">
            <span className="font-medium">{isVadMode ? "Auto-detect Mode" : "Manual Mode"}</span>
            <span className="text-muted-foreground">
              {isVadMode
                ? "Speech is automatically detected from system audio. When someone speaks, it will be captured and transcribed."
                : "Press the record button or use keyboard shortcuts to manually control recording."}
            </span>
          </div>
        </div>

        <HelpSection icon={<Keyboard className="size-4" />} title="Keyboard Shortcuts">
          <dl className="grid grid-cols-2 gap-x-4 gap-y-1">
            {shortcuts(isVadMode).map(([name, key]) => (
              <div key={name} className="contents">
                <dt className="text-muted-foreground">{name}</dt>
                <dd>
                  <KeyHint>{key}</KeyHint>
                </dd>
              </div>
            ))}
          </dl>
        </HelpSection>

        <HelpSection icon={<Camera className="size-4" />} title="Screenshot Feature">
          <p>Screenshot: Captures your current screen and attaches it to your next transcription.</p>
          <p className="text-muted-foreground">
            The AI will receive both the transcribed audio and the screenshot image, allowing it to provide
            context-aware responses based on what you&apos;re viewing.
          </p>
          <p className="text-[10px] text-muted-foreground">
            The screenshot is automatically cleared after each message is sent.
          </p>
        </HelpSection>

        <ul className="flex flex-col gap-1 text-muted-foreground">
          {TIPS.map((tip) => (
            <li key={tip}>
              <strong className="text-foreground">Tip:</strong>
              {tip}
            </li>
          ))}
        </ul>
      </div>
    </FoldingBox>
  );
});
