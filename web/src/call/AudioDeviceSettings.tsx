import { Mic, RefreshCw, Volume2 } from "lucide-react";
import { type ComponentType, useCallback, useEffect, useRef, useState } from "react";

import { type AudioDevice, listedDevices, repairedSelection, selectedChoice } from "@/call/audioDevices";
import { SafeStorage } from "@/core/safeStorage";
import type { SelectedAudioDevices } from "@/core/selectedAudioDevices";
import { StorageKeys } from "@/core/storageKeys";
import { useApp } from "@/core/useApp";
import { invoke } from "@/platform/invoke";
import { Button } from "@/ui/Button";
import { cn } from "@/ui/cn";
import { Select, SelectContent, SelectItem, SelectTrigger } from "@/ui/Select";
import { Tooltip, TooltipContent, TooltipTrigger } from "@/ui/Tooltip";

type Direction = "input" | "output";

/** How long the "changed" notice stays after a choice. */
export const CHANGED_NOTICE_MS = 3000;

interface DirectionTexts {
  title: string;
  description: string;
  refresh: string;
  loading: string;
  none: string;
  select: string;
  changed: string;
  hint: string;
  hintDetail: string;
  tip: string;
  Icon: ComponentType<{ className?: string }>;
}

const TEXTS: Record<Direction, DirectionTexts> = {
  input: {
    title: "Microphone",
    description:
      "Select your microphone for voice input and speech-to-text. If issues occur, adjust your system's default microphone in OS settings.",
    refresh: "Refresh microphone list",
    loading: "Loading microphones...",
    none: "No microphones found",
    select: "Select a microphone",
    changed: "✓ Microphone changed successfully!",
    hint: "⚠️ Click the refresh button to load your microphone devices.",
    hintDetail: "If this doesn't work, try changing your default microphone in your system settings.",
    tip: "When you select a microphone, the app will immediately switch to that device. You can verify by hovering over the microphone button in the main interface - it will show the active device name.",
    Icon: Mic,
  },
  output: {
    title: "System Audio",
    description:
      "Select the output device to capture system sounds and application audio. If issues occur, set the correct default output in OS settings.",
    refresh: "Refresh output device list",
    loading: "Loading output devices...",
    none: "No output devices found",
    select: "Select an output device",
    changed: "✓ Output device changed successfully!",
    hint: "⚠️ Click the refresh button to load your system audio devices.",
    hintDetail:
      "If this doesn't work, try changing your default system audio output in your system settings.",
    tip: "System audio capture allows you to record audio playing through your speakers or headphones. This is useful for capturing conversation audio or system sounds along with your voice.",
    Icon: Volume2,
  },
};

function deviceLabel(device: AudioDevice): string {
  return device.is_default ? `${device.name} (Default)` : device.name;
}

function faceText(
  texts: DirectionTexts,
  loading: boolean,
  devices: AudioDevice[],
  selectedId: string,
): string {
  if (loading) return texts.loading;
  if (devices.length === 0) return texts.none;
  const selected = devices.find(({ id }) => id === selectedId);
  return selected ? deviceLabel(selected) : texts.select;
}

function DeviceSection({
  direction,
  devices,
  selected,
  loading,
  changed,
  onRefresh,
  onChoose,
}: {
  direction: Direction;
  devices: AudioDevice[];
  selected: { id: string; name: string };
  loading: boolean;
  changed: boolean;
  onRefresh: () => void;
  onChoose: (id: string) => void;
}) {
  const texts = TEXTS[direction];
  const { Icon } = texts;
  return (
    <section data-direction={direction} className="flex flex-col gap-3">
      <div className="flex flex-col gap-1">
        <h3 className="text-sm font-semibold">{texts.title}</h3>
        <p className="text-xs text-muted-foreground">{texts.description}</p>
      </div>
      <div className="flex items-center gap-2">
        <Select value={selected.id} onValueChange={onChoose} disabled={loading || devices.length === 0}>
          <SelectTrigger className="flex-1" aria-label={texts.title}>
            <span className="truncate">{faceText(texts, loading, devices, selected.id)}</span>
          </SelectTrigger>
          <SelectContent>
            {devices.map((device) => (
              <SelectItem key={device.id} value={device.id}>
                <Icon className="size-4" />
                {deviceLabel(device)}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
        <Tooltip>
          <TooltipTrigger asChild>
            <Button
              variant="outline"
              size="icon"
              className="size-11"
              aria-label={texts.refresh}
              onClick={onRefresh}
            >
              <RefreshCw className={cn(loading && "animate-spin")} />
            </Button>
          </TooltipTrigger>
          <TooltipContent>{texts.refresh}</TooltipContent>
        </Tooltip>
      </div>
      {changed && (
        <div role="status" className="rounded-lg bg-green-500/10 px-3 py-2 text-xs text-green-600">
          <p className="font-medium">{texts.changed}</p>
          <p>Using: {selected.name || "Unknown device"}</p>
        </div>
      )}
      {devices.length === 0 && !loading && (
        <div className="rounded-lg bg-amber-500/10 px-3 py-2 text-xs">
          <p>{texts.hint}</p>
          <p className="text-muted-foreground">{texts.hintDetail}</p>
        </div>
      )}
      <p className="text-xs text-muted-foreground">
        💡 <strong>Tip:</strong> {texts.tip}
      </p>
    </section>
  );
}

/** The microphone and the output to capture, chosen from the host's lists and kept across windows. */
export function AudioDeviceSettings() {
  const { selectedAudioDevices, setSelectedAudioDevices } = useApp();
  const [loading, setLoading] = useState(false);
  const [lists, setLists] = useState<Record<Direction, AudioDevice[]>>({ input: [], output: [] });
  const [changed, setChanged] = useState<Record<Direction, boolean>>({ input: false, output: false });
  const noticeTimers = useRef<Partial<Record<Direction, ReturnType<typeof setTimeout>>>>({});
  // The load reads the choice as it is when the host answers, not as it was when the load began.
  const selectedRef = useRef(selectedAudioDevices);
  useEffect(() => {
    selectedRef.current = selectedAudioDevices;
  }, [selectedAudioDevices]);

  const keep = useCallback(
    (devices: SelectedAudioDevices) => {
      selectedRef.current = devices;
      setSelectedAudioDevices(devices);
      SafeStorage.setItem(StorageKeys.SELECTED_AUDIO_DEVICES, JSON.stringify(devices));
    },
    [setSelectedAudioDevices],
  );

  const load = useCallback(async () => {
    setLoading(true);
    try {
      const [inputs, outputs] = await Promise.all([
        invoke<AudioDevice[]>("get_input_devices"),
        invoke<AudioDevice[]>("get_output_devices"),
      ]);
      const input = listedDevices(inputs);
      const output = listedDevices(outputs);
      setLists({ input, output });
      const repaired = repairedSelection(selectedRef.current, input, output);
      if (repaired) keep(repaired);
    } catch (failure) {
      console.error("Error loading audio devices:", failure);
    } finally {
      setLoading(false);
    }
  }, [keep]);

  useEffect(() => {
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the host's lists are read once the view is up
    void load();
  }, [load]);

  useEffect(() => {
    const timers = noticeTimers.current;
    return () => Object.values(timers).forEach((timer) => clearTimeout(timer));
  }, []);

  const choose = (direction: Direction, id: string) => {
    const device = lists[direction].find((candidate) => candidate.id === id);
    if (!device) return;
    const current = selectedRef.current;
    keep({
      input: selectedChoice(current, "input"),
      output: selectedChoice(current, "output"),
      [direction]: { id: device.id, name: device.name },
    });
    setChanged((shown) => ({ ...shown, [direction]: true }));
    clearTimeout(noticeTimers.current[direction]);
    noticeTimers.current[direction] = setTimeout(
      () => setChanged((shown) => ({ ...shown, [direction]: false })),
      CHANGED_NOTICE_MS,
    );
  };

  return (
    <div id="audio" data-slot="audio-device-settings" className="flex flex-col gap-6">
      {(["input", "output"] as const).map((direction) => (
        <DeviceSection
          key={direction}
          direction={direction}
          devices={lists[direction]}
          selected={selectedChoice(selectedAudioDevices, direction)}
          loading={loading}
          changed={changed[direction]}
          onRefresh={() => void load()}
          onChoose={(id) => choose(direction, id)}
        />
      ))}
    </div>
  );
}
