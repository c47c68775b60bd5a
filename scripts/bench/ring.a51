; Hand-written 8051 assembly of the kernel of the C file beside it, with
; the same result in DPTR when `done` is reached.  The benchmark counts the
; code bytes from `kernel` to `kernel_end` and the cycles from the call of
; `kernel` to `done`.
; A ring buffer of eight bytes filled by the timer 0 interrupt with the
; numbers 1 to 32 and emptied by the kernel, which sums them: 528.
RING	EQU	30H			; 8 bytes of internal data
HEAD	DATA	38H
TAIL	DATA	39H
MADE	DATA	3AH
	CSEG	AT	0
	LJMP	start
	ORG	0BH
	LJMP	isr
start:	MOV	SP,#40H
	LCALL	kernel
done:	SJMP	done

kernel:	MOV	HEAD,#0
	MOV	TAIL,#0
	MOV	MADE,#0
	MOV	R4,#0			; sum
	MOV	R5,#0
	MOV	R7,#0			; bytes taken
	MOV	TMOD,#02H		; timer 0: 8 bits, auto-reload
	MOV	TH0,#80H
	MOV	TL0,#80H
	SETB	TR0
	SETB	ET0
	SETB	EA
wait:	MOV	A,HEAD
	CJNE	A,TAIL,take
	SJMP	wait
take:	MOV	A,TAIL
	ANL	A,#7
	ADD	A,#RING
	MOV	R0,A
	MOV	A,@R0
	ADD	A,R4
	MOV	R4,A
	CLR	A
	ADDC	A,R5
	MOV	R5,A
	INC	TAIL
	INC	R7
	CJNE	R7,#32,wait
	CLR	EA
	CLR	TR0
	MOV	DPL,R4
	MOV	DPH,R5
	RET
isr:	PUSH	ACC
	PUSH	PSW
	PUSH	AR0
	MOV	A,MADE
	CJNE	A,#32,$+3		; C when fewer than 32 made
	JNC	iend
	MOV	A,HEAD
	CLR	C
	SUBB	A,TAIL
	CJNE	A,#8,$+3		; C when not full
	JNC	iend
	INC	MADE
	MOV	A,HEAD
	ANL	A,#7
	ADD	A,#RING
	MOV	R0,A
	MOV	@R0,MADE
	INC	HEAD
iend:	POP	AR0
	POP	PSW
	POP	ACC
	RETI
kernel_end:
	END
